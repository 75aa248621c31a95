// The presses waiting in a PC's virtual receiver card, shared by every process of the PC: the
// programs that read the card and `tvpc remote`, which presses its keys. A press shows its code
// on exactly as many reads of the card as it is held for; then the next press follows.
//
// The queue lives in a small file of the PC's run folder, mapped into each process: a read of
// the card is a few loads and one compare-and-swap, with no system call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace platform::port {

struct Press {
    std::uint8_t code;
    std::uint32_t reads;  // how many reads of the card see the code (at least 1)
};

class ReceiverQueue {
public:
    // Room for this many presses not yet read.
    static constexpr std::uint32_t kCapacity = 4096;

    // Maps the queue of the card whose file is FILE, making it empty when it does not exist.
    // Throws std::runtime_error when the file cannot be made or mapped.
    explicit ReceiverQueue(const std::filesystem::path& file);
    ~ReceiverQueue();
    ReceiverQueue(const ReceiverQueue&) = delete;
    ReceiverQueue& operator=(const ReceiverQueue&) = delete;

    // Adds PRESSES behind those still waiting, all or none. Throws std::runtime_error when they
    // do not fit or a press is held for no read.
    void press(std::span<const Press> presses);
    // The code of the press being read, taking one read from it; nullopt when none waits.
    std::optional<std::uint8_t> take();
    // Presses not yet read to their end.
    std::uint32_t waiting() const;

private:
    struct Shared;
    std::filesystem::path file_;
    int fd_ = -1;
    Shared* shared_ = nullptr;
};

// Where the virtual card of the PC whose run folder is RUN_FOLDER keeps its queue.
std::filesystem::path receiverQueueFile(const std::filesystem::path& runFolder);

}  // namespace platform::port

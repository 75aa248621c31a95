// The presses waiting in a PC's virtual receiver card, shared by every process of the PC: the
// programs that read the card and `tvpc remote`, which presses its keys. A press shows its code
// on exactly as many reads of the card as it is held for; then the next press follows.
//
// The queue lives in a small file of the PC's run folder, read and written under the file's lock.
// Every use checks the card first: a card that was deleted or replaced is found again in its place
// (made anew when missing), and one that is cut short, too long or full of junk reads as an idle
// card and is renewed, with a line in the PC's events.log. A host process that damages the card
// thus never brings down a program that reads it.
#pragma once

#include "kernel/descriptor.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace platform::port {

struct Press {
    std::uint8_t code;
    std::uint32_t reads;  // how many reads of the card see the code (at least 1)
};

class ReceiverQueue {
public:
    // Room for this many presses not yet read.
    static constexpr std::uint32_t kCapacity = 4096;

    // Opens the queue of the card whose file is FILE, making it empty when it does not exist.
    // Throws std::runtime_error when the file cannot be made, or a link is in its way.
    explicit ReceiverQueue(const std::filesystem::path& file);
    ReceiverQueue(const ReceiverQueue&) = delete;
    ReceiverQueue& operator=(const ReceiverQueue&) = delete;

    // Adds PRESSES behind those still waiting, all or none. Throws std::runtime_error when they
    // do not fit, a press is held for no read, or the card cannot be reached.
    void press(std::span<const Press> presses);
    // The code of the press being read, taking one read from it; nullopt when none waits or the
    // card cannot be reached (an idle card).
    std::optional<std::uint8_t> take();
    // Presses not yet read to their end.
    std::uint32_t waiting() const;

private:
    class Use;
    void reopen(bool deleted) const;
    void report(const std::string& what) const;

    std::filesystem::path file_;
    files::Descriptor folder_;
    mutable files::Descriptor card_;
    mutable std::mutex lock_;  // the file's lock holds between processes, this one between threads
};

// Where the virtual card of the PC whose run folder is RUN_FOLDER keeps its queue.
std::filesystem::path receiverQueueFile(const std::filesystem::path& runFolder);

}  // namespace platform::port

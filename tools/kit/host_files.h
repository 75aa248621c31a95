// Host files for the kit's commands: read whole or a piece at a time, and written so that a
// failure never leaves a partial file behind. The name "-" stands for the standard streams.
// As with cp, putting the written bytes on the disk is left to the system: a flush would cost
// more than the whole command on a slow disk.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace kit {

// The content of FILE; throws std::runtime_error naming FILE when it cannot be read.
std::vector<std::uint8_t> readHostFile(const std::filesystem::path& file);

// The content of FILE, a regular file below FOLDER, opened level by level from FOLDER without
// following a link. Throws std::runtime_error naming FILE otherwise.
std::vector<std::uint8_t> readFileBelow(const std::filesystem::path& folder, const std::filesystem::path& file);

// Replaces FILE with DATA: written to a temporary file in the same folder, then renamed over
// FILE. Throws std::runtime_error naming FILE on failure, with FILE untouched.
void writeHostFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> data);

// A file written beside TARGET under a temporary name, that takes TARGET's name on commit and is
// removed when dropped before that. Throws std::runtime_error naming TARGET on failure.
class ReplacementFile {
public:
    explicit ReplacementFile(const std::filesystem::path& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void write(std::span<const std::uint8_t> data);
    // Gives the file the usual permissions, and its content the target's name.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    int fd_ = -1;
    bool committed_ = false;
};

// A command's input, read a piece at a time: standard input for "-", otherwise a host file.
class Input {
public:
    explicit Input(const std::string& name);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The length, when the input is a file whose length is known before reading.
    std::optional<std::uint64_t> length() const { return length_; }
    // Reads up to BUFFER's size; 0 at the end. Throws std::runtime_error naming the input.
    std::size_t read(std::span<std::uint8_t> buffer);
    // Everything that is left.
    std::vector<std::uint8_t> readAll();
    const std::string& name() const { return name_; }

private:
    std::string name_;
    int fd_;
    std::optional<std::uint64_t> length_;
};

// Bytes written by a thread of their own, a block at a time, so that making the next bytes and
// putting the last ones on disk go on at once.
class WriteBehind {
public:
    using Put = std::function<void(std::span<const std::uint8_t>)>;
    explicit WriteBehind(Put put);
    // Stops the thread; bytes not yet flushed are dropped.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Throws what the thread's writing threw, at the latest at the flush.
    void write(std::span<const std::uint8_t> data);
    // Returns once every byte is written.
    void flush();

private:
    // Small enough that the two blocks stay in the processor's cache and cost few page faults.
    static constexpr std::size_t kBlockSize = 1 << 17;
    void handOff();
    void run();

    Put put_;
    std::vector<std::uint8_t> filling_;
    std::vector<std::uint8_t> writing_;  // the thread's, while busy_
    std::mutex lock_;
    std::condition_variable changed_;
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

// A command's output: standard output for "-"; a device, pipe or terminal of that name is written
// into; otherwise a replacement file for the named one.
class Output {
public:
    explicit Output(const std::string& name);
    void write(std::span<const std::uint8_t> data);
    void commit();

private:
    // Closed after the writer's thread has ended.
    struct Descriptor {
        int fd;
        ~Descriptor();
    };
    std::unique_ptr<ReplacementFile> file_;  // none when written into
    Descriptor fd_;                          // where it is written into, else -1
    std::string name_;
    WriteBehind writer_;
};

// The whole of an input, and an output written at once.
std::vector<std::uint8_t> readInput(const std::string& name);
void writeOutput(const std::string& name, std::span<const std::uint8_t> data);

// Throws std::runtime_error when IN and OUT are one file, by whatever names or links: writing OUT
// would destroy IN.
void refuseSameFile(const std::string& in, const std::string& out);

}  // namespace kit

// How many programs of the PC hold profile writes that are not on disk yet: a counter in a small
// file of the PC's run folder, mapped into every program that reads or writes profiles. A reader
// that sees none reads the file as it is, without waiting on the folder's lock; while a program
// holds writes, readers in other programs take the lock and wait for them.
//
// A program killed while it held writes leaves the count above zero: readers then always take the
// lock, which is slower and still right.
#pragma once

#include <cstdint>
#include <filesystem>

namespace platform::profile {

class HeldWrites {
public:
    // The board of the PC whose run folder is RUN_FOLDER (made when missing).
    explicit HeldWrites(const std::filesystem::path& runFolder);
    ~HeldWrites();
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;

    // False when the board could not be made; no reader may then skip the lock.
    bool usable() const { return count_ != nullptr; }
    // True when some program may hold writes (always, when the board is not usable).
    bool anyHeld() const;
    void held();
    void letGo();

    static constexpr const char* kFileName = "profile-writes";

private:
    std::uint32_t* count_ = nullptr;
};

}  // namespace platform::profile

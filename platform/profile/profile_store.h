// The parsed initialization files of this process, kept between calls and re-read only when the
// file on the host has changed (size, modification time to the nanosecond, or inode differ), so
// that a change made by another process is seen at the next call. Host clocks stamp files in
// ticks of some milliseconds, so a file changed within a tick of its last change may keep its
// stamp: a file whose stamp was that recent when it was read is read again at the next call and
// compared with the kept text until its stamp is safely in the past. Writes replace the whole file
// at once: the new text goes to a new file in the same folder, which is then renamed over the
// old one, so a reader never sees half of an update.
//
// A run of writes to one file is put on disk as a whole, not once per write (a program that copies
// a long section key by key would otherwise rewrite the whole file for every key):
//  - From its first write until the file holds them all, this process holds the file's folder
//    locked for writing, and counts itself on the PC's board of held writes (see HeldWrites).
//    Profile writers of every other process take that lock before they look at a file of the
//    folder, and so do readers while the board counts any run, so none of them ever reads the
//    file without the writes; they wait while a run goes on. A reader that finds the board empty
//    looks at the file alone.
//  - Each write is on disk at the latest kWriteBehind after it was made, plus the time to write
//    the file; sooner when this process writes to another file, uses any path of the PC through
//    the file functions (so its own file, directory and start-up calls see the writes), leaves
//    the PC, drops the file (WritePrivateProfileString with nothing but the file name), or ends
//    normally.
//  - So a process killed outright loses at most the writes of its last kWriteBehind and of the
//    file write under way; the file on disk is always one whole state of it.
// This process's own reads of the file see every write at once.
//
// A file read again with no change since needs no look at the host at all: the host's kernel
// reports every change to a file read here, and to the folders on its way, into a queue (see
// ChangeWatch) that each read looks into first. A read then costs one look into that queue while
// nothing changed; a change made by any process of the host is seen by the next read.
#pragma once

#include "profile/change_watch.h"
#include "profile/held_writes.h"
#include "profile/ini_document.h"

#include "win/types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform::profile {

class ProfileStore {
public:
    // What tells one state of a file from another, and the code page its names were folded for.
    struct Signature {
        std::uintmax_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        std::uintmax_t inode = 0;
        int codePage = 0;
        bool operator==(const Signature&) const = default;
    };

    // The store of this process.
    static ProfileStore& instance();

    // The parsed file at HOST with names folded for CODEPAGE; nullptr (with ERROR in `error`)
    // when it cannot be read: ERROR_FILE_NOT_FOUND when it does not exist.
    std::shared_ptr<const IniDocument> load(const std::filesystem::path& host, int codePage, DWORD& error);

    // load() for the file at the full Windows path WINDOWS, mapped onto the host only when
    // something on its way changed since it was last read here.
    std::shared_ptr<const IniDocument> loadWatched(const std::string& windows, int codePage, DWORD& error);

    // Gives EDIT the file at HOST as it is now (an empty document when it does not exist) and
    // writes the text that EDIT returns when it differs, creating the file when missing and
    // keeping its attributes. Profile writers of all processes take turns on the file's folder,
    // so no update is lost between reading and writing. False with the platform error in
    // `error` when the file cannot be written: ERROR_ACCESS_DENIED for a read-only file,
    // ERROR_SHARING_VIOLATION while another open of it refuses writing.
    // IN_PLACE, when given, is tried first: it changes the document itself and says whether it
    // could (see IniDocument::appendValue); EDIT serves when it could not.
    using Edit = std::function<std::string(const IniDocument&)>;
    using InPlaceEdit = std::function<bool(IniDocument&)>;
    bool update(const std::filesystem::path& host, int codePage, const Edit& edit, DWORD& error,
                const InPlaceEdit& inPlace = {});

    // Writes the file at HOST when this process holds writes to it, then drops what is kept of it.
    void forget(const std::filesystem::path& host);

    // Puts the writes that this process holds on disk now.
    void writePending();

    // The longest time a write is held before the file is written.
    static constexpr std::chrono::milliseconds kWriteBehind{50};

private:
    struct Entry {
        Signature signature;
        std::shared_ptr<const IniDocument> document;
        bool recent = false;  // stamped too near to its reading to be trusted yet
        std::uint64_t lastUse = 0;
    };
    struct Cached {
        std::shared_ptr<const IniDocument> document;
        bool trusted = false;
    };
    // A file read under watch, good while the watch reports no change.
    struct Watched {
        std::filesystem::path host;
        int codePage = 0;
        std::shared_ptr<const IniDocument> document;
        std::uint64_t generation = 0;
    };

    // Writes of this process not yet on disk: one file, its folder locked for writing meanwhile.
    struct Pending {
        std::filesystem::path host;
        int codePage = 0;
        std::shared_ptr<IniDocument> document;
        int folder = -1;  // descriptor that holds the folder's lock
        std::chrono::steady_clock::time_point since;  // the first write not on disk
        std::uint64_t generation = 0;                 // counts the changes of the document
        std::uint64_t writtenGeneration = 0;          // the change that the file on disk holds
        Signature written;                            // the file as last written
        bool writing = false;                         // the writer thread writes it now
        std::shared_ptr<HeldWrites> board;            // where the run is counted
    };

    static std::optional<Signature> signatureOf(const std::filesystem::path& host, int codePage, DWORD& error);
    Cached cached(const std::filesystem::path& host, const Signature& signature);
    std::shared_ptr<const IniDocument> loadFromDisk(const std::filesystem::path& host, int codePage, DWORD& error);
    std::shared_ptr<const IniDocument> pendingDocument(const std::filesystem::path& host, int codePage,
                                                       std::filesystem::path& heldFolder, bool& anyHeld);
    std::shared_ptr<HeldWrites> boardLocked();
    bool startPending(const std::filesystem::path& host, int codePage, DWORD& error);
    bool writePendingLocked(std::unique_lock<std::mutex>& guard);
    void releasePendingLocked(const Signature* written);
    static void reportLost(const Pending& pending, DWORD error);
    void writeBehind();
    void startWriter();
    void keepLocked(const std::filesystem::path& host, Signature signature,
                    std::shared_ptr<const IniDocument> document, bool recent);
    void keep(const std::filesystem::path& host, Signature signature, std::shared_ptr<const IniDocument> document,
              bool recent);
    // FOLDER is the open folder that holds the file NAME (reached without links).
    static bool checkWritable(int folder, const std::string& name, DWORD& error);
    static bool writeFile(int folder, const std::string& name, const std::string& text, int codePage,
                          Signature& written, DWORD& error);

    ProfileStore();
    std::shared_ptr<const IniDocument> watchedLocked(const std::string& windows, int codePage);

    static constexpr std::size_t kMaxFiles = 64;
    std::mutex lock_;
    std::map<std::filesystem::path, Entry> entries_;
    std::uint64_t useCounter_ = 0;
    std::unique_ptr<Pending> pending_;
    std::shared_ptr<HeldWrites> board_;  // of the PC whose root is boardRoot_
    std::string boardRoot_;
    std::atomic<bool> hasPending_{false};
    std::condition_variable pendingChanged_;
    bool writerStarted_ = false;
    ChangeWatch watch_;
    std::unordered_map<std::string, Watched> watched_;  // by Windows path, of the PC of board_
};

}  // namespace platform::profile

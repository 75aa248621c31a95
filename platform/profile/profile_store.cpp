#include "profile/profile_store.h"

#include "kernel/attributes.h"
#include "kernel/descriptor.h"
#include "kernel/hooks.h"
#include "kernel/host_walk.h"
#include "kernel/pc.h"
#include "kernel/share_locks.h"
#include "kernel/temporaries.h"
#include "profile/profile_file.h"
#include "win/kernel.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace platform::profile {

namespace {

using files::Descriptor;

DWORD errorOf(int hostError) {
    switch (hostError) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EIO:
        return ERROR_WRITE_FAULT;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

bool readAll(int fd, std::string& text) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

bool writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// Host clocks stamp files in ticks of a few milliseconds; this is well beyond any of them.
constexpr std::chrono::milliseconds kStampTick{100};

// True when a later change of the file could still carry the same stamp as SIGNATURE.
bool stampedNear(const ProfileStore::Signature& signature, std::chrono::system_clock::time_point readingTime) {
    const auto stamp = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(signature.modifiedSeconds) + std::chrono::nanoseconds(signature.modifiedNanoseconds)));
    return stamp + kStampTick > readingTime;
}

}  // namespace

ProfileStore::ProfileStore() {
    // A forked child shares the parent's queue of change reports; what one of them read from it
    // the other would never see.
    ::pthread_atfork(nullptr, nullptr, [] { ProfileStore::instance().watch_.leaveParent(); });
}

ProfileStore& ProfileStore::instance() {
    // Never destroyed: its writer thread and the exit handler may still use it while the
    // program's statics go.
    static ProfileStore* store = new ProfileStore;
    return *store;
}

namespace {

ProfileStore::Signature signatureFrom(const struct stat& status, int codePage) {
    return ProfileStore::Signature{.size = static_cast<std::uintmax_t>(status.st_size),
                                   .modifiedSeconds = status.st_mtim.tv_sec,
                                   .modifiedNanoseconds = status.st_mtim.tv_nsec,
                                   .inode = status.st_ino,
                                   .codePage = codePage};
}

}  // namespace

std::optional<ProfileStore::Signature> ProfileStore::signatureOf(const fs::path& host, int codePage, DWORD& error) {
    struct stat status {};
    if (!files::statBeneath(host, status)) {
        error = errorOf(errno);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        error = ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    return signatureFrom(status, codePage);
}

ProfileStore::Cached ProfileStore::cached(const fs::path& host, const Signature& signature) {
    std::lock_guard guard(lock_);
    const auto found = entries_.find(host);
    if (found == entries_.end() || !(found->second.signature == signature)) {
        return {};
    }
    found->second.lastUse = ++useCounter_;
    return {found->second.document, !found->second.recent};
}

std::shared_ptr<HeldWrites> ProfileStore::boardLocked() {
    const Pc& pc = Pc::current();
    if (!board_ || boardRoot_ != pc.root().native()) {
        board_ = std::make_shared<HeldWrites>(pc.runFolder());
        boardRoot_ = pc.root().native();
        watched_.clear();  // their Windows paths named files of another PC
    }
    return board_;
}

std::shared_ptr<const IniDocument> ProfileStore::pendingDocument(const fs::path& host, int codePage,
                                                                 fs::path& heldFolder, bool& anyHeld) {
    std::unique_lock guard(lock_);
    if (pending_ && pending_->host == host) {
        if (pending_->codePage == codePage) {
            return pending_->document;
        }
        writePendingLocked(guard);
    }
    if (pending_) {
        heldFolder = pending_->host.parent_path();
    }
    anyHeld = boardLocked()->anyHeld();
    return nullptr;
}

std::shared_ptr<const IniDocument> ProfileStore::load(const fs::path& host, int codePage, DWORD& error) {
    fs::path heldFolder;
    bool anyHeld = true;
    if (std::shared_ptr<const IniDocument> held = pendingDocument(host, codePage, heldFolder, anyHeld)) {
        return held;
    }
    if (!anyHeld) {
        return loadFromDisk(host, codePage, error);  // no program holds writes: the file is as it is
    }
    const fs::path folder = host.parent_path();
    if (folder == heldFolder) {
        return loadFromDisk(host, codePage, error);  // nobody else writes there while this process holds it
    }
    // Another process that holds writes to a file of this folder lets go once they are on disk.
    Descriptor locked = files::placeOf(host).folder;
    while (locked && ::flock(locked.get(), LOCK_SH) != 0 && errno == EINTR) {
    }
    return loadFromDisk(host, codePage, error);
}

// The kept document while nothing on the file's way changed, no program holds profile writes, and
// this one holds none either; nullptr otherwise.
std::shared_ptr<const IniDocument> ProfileStore::watchedLocked(const std::string& windows, int codePage) {
    if (pending_ || boardLocked()->anyHeld()) {
        return nullptr;
    }
    const std::uint64_t generation = watch_.generation();
    const auto found = watched_.find(windows);
    if (found == watched_.end() || found->second.generation != generation || found->second.codePage != codePage) {
        return nullptr;
    }
    return found->second.document;
}

std::shared_ptr<const IniDocument> ProfileStore::loadWatched(const std::string& windows, int codePage,
                                                               DWORD& error) {
    {
        std::lock_guard guard(lock_);
        if (std::shared_ptr<const IniDocument> known = watchedLocked(windows, codePage)) {
            return known;
        }
    }
    ProfileFile file = locateProfileFile(windows);
    if (!file) {
        error = file.error;
        return nullptr;
    }
    // The watch is set before the file is mapped again and read: a change after that is reported,
    // so what is read stays good until a report comes.
    bool watched = false;
    std::uint64_t generation = 0;
    {
        std::lock_guard guard(lock_);
        watched = watch_.watch(file.host, Pc::current().driveFolder(windows[0]));
        generation = watch_.generation();
    }
    if (watched) {
        const fs::path first = file.host;
        file = locateProfileFile(windows);
        if (!file) {
            error = file.error;
            return nullptr;
        }
        watched = file.host == first;  // else changed meanwhile: read it, but keep it no longer
    }
    std::shared_ptr<const IniDocument> document = load(file.host, codePage, error);
    std::lock_guard guard(lock_);
    if (document && watched && !pending_) {
        if (watched_.size() >= kMaxFiles && !watched_.contains(windows)) {
            watched_.clear();  // a program that reads ever new files keeps no more than a few
        }
        watched_.insert_or_assign(windows, Watched{file.host, codePage, document, generation});
    }
    return document;
}

std::shared_ptr<const IniDocument> ProfileStore::loadFromDisk(const fs::path& host, int codePage, DWORD& error) {
    const std::optional<Signature> signature = signatureOf(host, codePage, error);
    if (!signature) {
        return nullptr;
    }
    const Cached known = cached(host, *signature);
    if (known.trusted) {
        return known.document;
    }
    const auto readingTime = std::chrono::system_clock::now();
    // The signature that goes with the text is taken from the open file itself, so a change
    // between the look above and the read is seen at the next call.
    Descriptor file = files::openBeneath(host, O_RDONLY | O_NONBLOCK);
    if (!file) {
        error = errorOf(errno);
        return nullptr;
    }
    struct stat status {};
    std::string text;
    if (::fstat(file.get(), &status) != 0 || !readAll(file.get(), text)) {
        error = ERROR_READ_FAULT;
        return nullptr;
    }
    const Signature read = signatureFrom(status, codePage);
    const bool recent = stampedNear(read, readingTime);
    if (known.document && read == *signature && known.document->text() == text) {
        keep(host, read, known.document, recent);
        return known.document;
    }
    auto document = std::make_shared<const IniDocument>(std::move(text), NameFolding(codePage));
    keep(host, read, document, recent);
    return document;
}

bool ProfileStore::update(const fs::path& host, int codePage, const Edit& edit, DWORD& error,
                          const InPlaceEdit& inPlace) {
    std::unique_lock guard(lock_);
    // The run started here may have been written and let go by the writer thread before this
    // thread had the lock again: then it is started anew.
    for (;;) {
        if (pending_ && (pending_->host != host || pending_->codePage != codePage)) {
            writePendingLocked(guard);
        }
        if (pending_) {
            break;
        }
        guard.unlock();
        if (!startPending(host, codePage, error)) {
            return false;
        }
        guard.lock();
    }
    Pending& pending = *pending_;
    if (pending.document.use_count() > 1) {
        pending.document = std::make_shared<IniDocument>(*pending.document);  // a reader still holds it
    }
    if (!inPlace || !inPlace(*pending.document)) {
        std::string after = edit(*pending.document);
        if (after == pending.document->text()) {
            if (pending.generation == pending.writtenGeneration) {
                writePendingLocked(guard);  // nothing to write: the folder is let go at once
            }
            return true;  // deleting from a missing file creates none either
        }
        pending.document = std::make_shared<IniDocument>(std::move(after), NameFolding(codePage));
    }
    ++pending.generation;
    return true;
}

// The file's folder locked for writing, the file as it is now, and the checks that the platform
// makes when a write is made; the writes of the run then go to the document held here.
bool ProfileStore::startPending(const fs::path& host, int codePage, DWORD& error) {
    Descriptor folder = files::placeOf(host).folder;
    if (!folder) {
        error = errno == ELOOP ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
        return false;
    }
    while (::flock(folder.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            error = errorOf(errno);
            return false;
        }
    }
    DWORD loadError = 0;
    std::shared_ptr<const IniDocument> current = loadFromDisk(host, codePage, loadError);
    if (!current && loadError != ERROR_FILE_NOT_FOUND) {
        error = loadError;
        return false;
    }
    if (current && !checkWritable(folder.get(), host.filename().native(), error)) {
        return false;
    }
    auto pending = std::make_unique<Pending>();
    pending->host = host;
    pending->codePage = codePage;
    pending->document = current ? std::make_shared<IniDocument>(*current)
                                : std::make_shared<IniDocument>(std::string(), NameFolding(codePage));
    pending->folder = folder.release();
    pending->since = std::chrono::steady_clock::now();

    std::unique_lock guard(lock_);
    writePendingLocked(guard);  // another thread's, if one came in between
    pending->board = boardLocked();
    pending->board->held();
    pending_ = std::move(pending);
    hasPending_ = true;
    startWriter();
    pendingChanged_.notify_all();
    return true;
}

void ProfileStore::releasePendingLocked(const Signature* written) {
    const std::unique_ptr<Pending> pending = std::move(pending_);
    hasPending_ = false;
    if (written != nullptr) {
        ::fsync(pending->folder);  // the rename itself survives a crash
        keepLocked(pending->host, *written, pending->document, true);
    }
    pending->board->letGo();
    ::close(pending->folder);
    pendingChanged_.notify_all();
}

void ProfileStore::reportLost(const Pending& pending, DWORD error) {
    // Nobody is left to tell: the program that wrote was told it succeeded.
    std::fprintf(stderr, "profile: cannot write %s (error %lu): its latest changes are lost\n",
                 pending.host.c_str(), static_cast<unsigned long>(error));
}

bool ProfileStore::writePendingLocked(std::unique_lock<std::mutex>& guard) {
    pendingChanged_.wait(guard, [this] { return pending_ == nullptr || !pending_->writing; });
    if (!pending_) {
        return true;
    }
    if (pending_->generation == pending_->writtenGeneration) {
        releasePendingLocked(pending_->writtenGeneration > 0 ? &pending_->written : nullptr);
        return true;
    }
    DWORD error = 0;
    Signature written;
    const std::string name = pending_->host.filename().native();
    if (!checkWritable(pending_->folder, name, error) ||
        !writeFile(pending_->folder, name, pending_->document->text(), pending_->codePage, written, error)) {
        reportLost(*pending_, error);
        releasePendingLocked(nullptr);
        return false;
    }
    releasePendingLocked(&written);
    return true;
}

void ProfileStore::writePending() {
    if (!hasPending_) {
        return;
    }
    std::unique_lock guard(lock_);
    writePendingLocked(guard);
}

// The writer thread: puts each run on disk kWriteBehind after its first write. The file is written
// from a copy of the text while the program goes on writing; when it wrote nothing meanwhile, the
// folder is let go, else the next writing follows kWriteBehind later.
void ProfileStore::writeBehind() {
    std::unique_lock guard(lock_);
    for (;;) {
        pendingChanged_.wait(guard, [this] { return pending_ != nullptr && !pending_->writing; });
        const auto due = pending_->since + kWriteBehind;
        if (pendingChanged_.wait_until(guard, due, [this] { return pending_ == nullptr || pending_->writing; })) {
            continue;
        }
        Pending& pending = *pending_;
        if (pending.generation == pending.writtenGeneration) {
            releasePendingLocked(pending.writtenGeneration > 0 ? &pending.written : nullptr);
            continue;
        }
        pending.writing = true;
        const std::string text = pending.document->text();
        const std::uint64_t generation = pending.generation;
        const auto taken = std::chrono::steady_clock::now();
        guard.unlock();
        DWORD error = 0;
        Signature written;
        const std::string name = pending.host.filename().native();
        const bool ok = checkWritable(pending.folder, name, error) &&
                        writeFile(pending.folder, name, text, pending.codePage, written, error);
        guard.lock();
        pending.writing = false;
        if (!ok) {
            reportLost(pending, error);
            releasePendingLocked(nullptr);
            continue;
        }
        pending.written = written;
        pending.writtenGeneration = generation;
        pending.since = taken;
        if (pending.generation == generation) {
            releasePendingLocked(&pending.written);
        } else {
            pendingChanged_.notify_all();
        }
    }
}

void ProfileStore::startWriter() {
    if (writerStarted_) {
        return;
    }
    writerStarted_ = true;
    hooks::beforeFileUse() = [] {
        if (!isLocatingProfileFile()) {
            ProfileStore::instance().writePending();
        }
    };
    std::atexit([] { ProfileStore::instance().writePending(); });
    std::thread([this] { writeBehind(); }).detach();
}

bool ProfileStore::checkWritable(int folder, const std::string& name, DWORD& error) {
    struct stat old {};
    if (::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        return true;
    }
    if (!S_ISREG(old.st_mode) || !(old.st_mode & S_IWUSR)) {
        error = ERROR_ACCESS_DENIED;
        return false;
    }
    Descriptor opened(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!opened ||
        !files::takeShareLocks(opened.get(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) {
        error = ERROR_SHARING_VIOLATION;
        return false;
    }
    return true;
}

bool ProfileStore::writeFile(int folder, const std::string& name, const std::string& text, int codePage,
                             Signature& written, DWORD& error) {
    struct stat old {};
    const bool exists = ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    const files::Place place{Descriptor(::dup(folder)), name};
    files::removeLeftoverTemporaries(place);
    const std::string temporary = files::temporaryName(name);
    const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
    Descriptor file(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    if (!file) {
        error = errorOf(errno);
        return false;
    }
    struct stat status {};
    bool ok = ::fchmod(file.get(), mode) == 0 && writeAll(file.get(), text) && ::fsync(file.get()) == 0;
    if (ok && exists) {
        // Hidden and system stay; the archive mark says the file changed since its last backup.
        const Descriptor before(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        const DWORD attributes = before ? files::attributesOfOpen(before.get()) : INVALID_FILE_ATTRIBUTES;
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            files::setAttributesOfOpen(file.get(), (attributes & ~DWORD{FILE_ATTRIBUTE_NORMAL}) | FILE_ATTRIBUTE_ARCHIVE);
        }
    }
    ok = ok && ::fstat(file.get(), &status) == 0;
    if (!file.reset() || !ok) {
        ::unlinkat(folder, temporary.c_str(), 0);
        error = ERROR_WRITE_FAULT;
        return false;
    }
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        error = errorOf(errno);
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    // The renamed file keeps the inode, size and stamp of the file just written.
    written = signatureFrom(status, codePage);
    return true;
}

void ProfileStore::keep(const fs::path& host, Signature signature, std::shared_ptr<const IniDocument> document,
                        bool recent) {
    std::lock_guard guard(lock_);
    keepLocked(host, signature, std::move(document), recent);
}

void ProfileStore::keepLocked(const fs::path& host, Signature signature, std::shared_ptr<const IniDocument> document,
                              bool recent) {
    if (entries_.size() >= kMaxFiles && !entries_.contains(host)) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.lastUse < oldest->second.lastUse) {
                oldest = it;
            }
        }
        entries_.erase(oldest);
    }
    entries_[host] = Entry{signature, std::move(document), recent, ++useCounter_};
}

void ProfileStore::forget(const fs::path& host) {
    std::unique_lock guard(lock_);
    if (pending_ && pending_->host == host) {
        writePendingLocked(guard);
    }
    entries_.erase(host);
    std::erase_if(watched_, [&host](const auto& entry) { return entry.second.host == host; });
}

}  // namespace platform::profile

#include "port/receiver_queue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform::port {

// A file of zeros is an empty queue, so a new file needs no setting up. Presses are appended
// under the file's lock (several `tvpc remote` may press at once); a reader takes one read from
// the front press with a compare-and-swap on the cursor, so readers need no lock.
struct ReceiverQueue::Shared {
    std::atomic<std::uint64_t> tail;    // presses ever added
    std::atomic<std::uint64_t> cursor;  // front press << 32 | reads already taken from it
    struct Slot {
        std::uint32_t reads;
        std::uint8_t code;
    } slots[kCapacity];
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the queue is shared between processes");

namespace {

std::runtime_error failure(const std::string& what, const std::filesystem::path& file) {
    return std::runtime_error("receiver card " + file.string() + ": " + what + ": " + std::strerror(errno));
}

std::uint64_t frontOf(std::uint64_t cursor) { return cursor >> 32; }

class FileLock {
public:
    explicit FileLock(int fd) : fd_(fd) { ::flock(fd_, LOCK_EX); }
    ~FileLock() { ::flock(fd_, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

}  // namespace

std::filesystem::path receiverQueueFile(const std::filesystem::path& runFolder) { return runFolder / "receiver.card"; }

ReceiverQueue::ReceiverQueue(const std::filesystem::path& file) : file_(file) {
    // The card lives in the PC's run folder: made private when missing, and neither the folder
    // nor the card is ever reached through a link.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    ::mkdir(folder.c_str(), 0700);
    const int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    fd_ = opened < 0 ? -1 : ::openat(opened, file.filename().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int failed = errno;
    if (opened >= 0) ::close(opened);
    errno = failed;
    if (fd_ < 0 && (errno == ELOOP || errno == ENOTDIR)) throw failure("a link or not a folder is in its way", file);
    if (fd_ < 0) throw failure("cannot open", file);
    struct stat st {};
    {
        FileLock lock(fd_);
        if (::fstat(fd_, &st) != 0 ||
            (static_cast<std::size_t>(st.st_size) < sizeof(Shared) && ::ftruncate(fd_, sizeof(Shared)) != 0)) {
            int saved = errno;
            ::close(fd_);
            errno = saved;
            throw failure("cannot size", file);
        }
    }
    void* at = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (at == MAP_FAILED) {
        int saved = errno;
        ::close(fd_);
        errno = saved;
        throw failure("cannot map", file);
    }
    shared_ = static_cast<Shared*>(at);
}

ReceiverQueue::~ReceiverQueue() {
    ::munmap(shared_, sizeof(Shared));
    ::close(fd_);
}

void ReceiverQueue::press(std::span<const Press> presses) {
    for (const Press& p : presses)
        if (p.reads == 0) throw std::runtime_error("a press of code " + std::to_string(p.code) + " is held for no read");
    FileLock lock(fd_);
    std::uint64_t tail = shared_->tail.load(std::memory_order_relaxed);
    std::uint64_t front = frontOf(shared_->cursor.load(std::memory_order_acquire));
    if (tail - front + presses.size() > kCapacity)
        throw std::runtime_error("the receiver card holds " + std::to_string(tail - front) + " presses not yet read; " +
                                 std::to_string(presses.size()) + " more do not fit (at most " +
                                 std::to_string(kCapacity) + ")");
    for (const Press& p : presses) {
        shared_->slots[tail % kCapacity] = {p.reads, p.code};
        ++tail;
    }
    shared_->tail.store(tail, std::memory_order_release);
}

std::optional<std::uint8_t> ReceiverQueue::take() {
    std::uint64_t cursor = shared_->cursor.load(std::memory_order_acquire);
    for (;;) {
        std::uint64_t front = frontOf(cursor);
        if (front == shared_->tail.load(std::memory_order_acquire)) return std::nullopt;
        // The slot cannot be reused before the front moves past it, which the exchange would see.
        Shared::Slot slot = shared_->slots[front % kCapacity];
        std::uint64_t taken = (cursor & 0xFFFFFFFFu) + 1;
        std::uint64_t next = taken >= slot.reads ? (front + 1) << 32 : (front << 32) | taken;
        if (shared_->cursor.compare_exchange_weak(cursor, next, std::memory_order_acq_rel)) return slot.code;
    }
}

std::uint32_t ReceiverQueue::waiting() const {
    return static_cast<std::uint32_t>(shared_->tail.load(std::memory_order_acquire) -
                                      frontOf(shared_->cursor.load(std::memory_order_acquire)));
}

}  // namespace platform::port

/*
 * Keeps the remote's presses in a fixed-size file in the PC's run folder that processes share.
 * Each press holds a code and how many reads return it: press appends to a ring of slots after the
 * header, take returns the front code and counts its reads until the press is used up, and waiting
 * counts the presses left. Every access goes through Use, which takes the queue's mutex, reopens
 * the file if it was deleted or replaced, takes an exclusive flock, and checks the header,
 * renewing a damaged file as an empty queue.
 */
#include "port/receiver_queue.h"

#include "desktop/log_file.h"
#include "kernel/pc.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform::port {

namespace {

// The card's file: a header, then the ring of presses. A new, empty file is an empty queue.
struct Header {
    char magic[8];
    std::uint32_t capacity;
    std::uint32_t slotSize;
    std::uint64_t tail;    // presses ever added
    std::uint64_t cursor;  // front press << 32 | reads already taken from it
};
struct Slot {
    std::uint32_t reads;
    std::uint8_t code;
    std::uint8_t unused[3];
};
constexpr char kMagic[8] = {'T', 'V', 'C', 'A', 'R', 'D', '1', '\0'};
// Any size other than the header plus kCapacity slots counts as damage.
constexpr off_t kFileSize = sizeof(Header) + sizeof(Slot) * ReceiverQueue::kCapacity;

std::runtime_error failure(const std::string& what, const std::filesystem::path& file) {
    return std::runtime_error("receiver card " + file.string() + ": " + what + ": " + std::strerror(errno));
}

std::uint64_t frontOf(std::uint64_t cursor) { return cursor >> 32; }

// Presses are numbered from 0 without end, and the slot is the number modulo the capacity, so
// press kCapacity reuses slot 0; this holds because no more than kCapacity ever wait.
off_t slotAt(std::uint64_t press) { return static_cast<off_t>(sizeof(Header) + sizeof(Slot) * (press % ReceiverQueue::kCapacity)); }

bool readAt(int fd, void* into, std::size_t size, off_t at) {
    // A short read or write fails just as an error does.
    return ::pread(fd, into, size, at) == static_cast<ssize_t>(size);
}

bool writeAt(int fd, const void* from, std::size_t size, off_t at) {
    return ::pwrite(fd, from, size, at) == static_cast<ssize_t>(size);
}

Header freshHeader() {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.capacity = ReceiverQueue::kCapacity;
    h.slotSize = sizeof(Slot);
    return h;
}

// What is wrong with the card open as FD whose header is HEADER; empty when nothing is.
std::string damageOf(int fd, off_t size, const Header& header) {
    if (size != kFileSize) return "it holds " + std::to_string(size) + " bytes instead of " + std::to_string(kFileSize);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.capacity != ReceiverQueue::kCapacity ||
        header.slotSize != sizeof(Slot))
        return "its header is not a card's";
    const std::uint64_t front = frontOf(header.cursor);
    // The tail below the front, or more than kCapacity waiting, means the counters disagree.
    if (header.tail < front || header.tail - front > ReceiverQueue::kCapacity)
        return "it says " + std::to_string(header.tail - front) + " presses wait, more than it holds";
    // With nothing waiting, the cursor's read count must be zero.
    if (front == header.tail) return (header.cursor & 0xFFFFFFFFu) == 0 ? "" : "its reading is past its presses";
    Slot slot{};
    if (!readAt(fd, &slot, sizeof slot, slotAt(front))) return "it cannot be read";
    // The front press must still owe reads: those taken stay below its count.
    if (slot.reads == 0 || (header.cursor & 0xFFFFFFFFu) >= slot.reads) return "its front press is held for no read";
    return "";
}

}  // namespace

// The card checked and locked for one use: found again when it was deleted or replaced, renewed
// when damaged. `header` is the card's header as it stands.
class ReceiverQueue::Use {
public:
    // guard_ holds the queue's mutex for the whole use, before the file is looked at or locked.
    explicit Use(const ReceiverQueue& queue) : queue_(queue), guard_(queue.lock_) {
        struct stat atPath {};
        struct stat open {};
        // The name is looked up without following a link and compared by inode and device with the
        // open file; a missing name or a different file reopens the card.
        const bool present = ::fstatat(queue_.folder_.get(), queue_.file_.filename().c_str(), &atPath,
                                       AT_SYMLINK_NOFOLLOW) == 0;
        if (!present || ::fstat(queue_.card_.get(), &open) != 0 || atPath.st_ino != open.st_ino ||
            atPath.st_dev != open.st_dev)
            queue_.reopen(!present);
        // Only an interrupted flock is retried.
        while (::flock(queue_.card_.get(), LOCK_EX) != 0)
            if (errno != EINTR) throw failure("cannot lock", queue_.file_);
        try {
            check();
        } catch (...) {
            ::flock(queue_.card_.get(), LOCK_UN);
            throw;
        }
    }
    ~Use() { ::flock(queue_.card_.get(), LOCK_UN); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    int fd() const { return queue_.card_.get(); }
    void writeHeader() {
        if (!writeAt(fd(), &header, sizeof header, 0)) throw failure("cannot write", queue_.file_);
    }

    Header header{};

private:
    void check() {
        struct stat st {};
        if (::fstat(queue_.card_.get(), &st) != 0) throw failure("cannot look at", queue_.file_);
        // A size of zero is a new file: it becomes an idle card without any report.
        if (st.st_size == 0) {
            renew();  // a new card
            return;
        }
        // With a wrong size the header is not read, and damageOf reports the size first.
        const bool read = st.st_size != kFileSize || readAt(queue_.card_.get(), &header, sizeof header, 0);
        const std::string damage = read ? damageOf(queue_.card_.get(), st.st_size, header) : "it cannot be read";
        if (!damage.empty()) {
            queue_.report(damage + "; it is renewed as an idle card");
            renew();
        }
    }

    void renew() {
        header = freshHeader();
        // Truncating to zero first drops the old slots, so the file grows back zero-filled.
        if (::ftruncate(fd(), 0) != 0 || ::ftruncate(fd(), kFileSize) != 0) throw failure("cannot size", queue_.file_);
        writeHeader();
    }

    const ReceiverQueue& queue_;
    std::lock_guard<std::mutex> guard_;
};

std::filesystem::path receiverQueueFile(const std::filesystem::path& runFolder) { return runFolder / "receiver.card"; }

ReceiverQueue::ReceiverQueue(const std::filesystem::path& file) : file_(file) {
    // The card lives in the PC's run folder: made private when missing, and neither the folder
    // nor the card is ever reached through a link.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    ::mkdir(folder.c_str(), 0700);
    // O_NOFOLLOW refuses a link in place of the folder; a failed mkdir is not checked here, and
    // the open then reports it.
    folder_ = files::Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder_ && (errno == ELOOP || errno == ENOTDIR)) throw failure("a link or not a folder is in its way", file);
    if (!folder_) throw failure("cannot open", file);
    // reopen is called with the mutex held, as inside Use.
    std::lock_guard guard(lock_);
    reopen(false);
}

void ReceiverQueue::reopen(bool deleted) const {
    // The card is created with mode 0600 when absent and is never opened through a link at its
    // name.
    files::Descriptor card(
        ::openat(folder_.get(), file_.filename().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat st {};
    // A second name (a hard link) may lie outside the PC: what is written would land there.
    if ((!card && errno == ELOOP) || (card && ::fstat(card.get(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_nlink > 1)))
        throw failure("a link or not a folder is in its way", file_);
    if (!card) throw failure("cannot open", file_);
    // Reported only when a card was already open, which is never so during the constructor's first
    // open.
    if (deleted && card_) report("it was deleted while programs read it; it is made again in its place");
    card_ = std::move(card);
}

void ReceiverQueue::report(const std::string& what) const {
    try {
        // The log lies in the run folder's parent, under Pc::kEventLog.
        const files::Descriptor log = desktop::openLogFile(file_.parent_path().parent_path() / Pc::kEventLog);
        desktop::appendToLog(log.get(), "receiver card " + file_.string() + ": " + what + "\n");
    } catch (const std::exception&) {
        // A log that cannot be written loses the line, never the card.
    }
}

void ReceiverQueue::press(std::span<const Press> presses) {
    // Every press is checked before the file is locked, so one bad press in a batch writes
    // nothing.
    for (const Press& p : presses)
        if (p.reads == 0) throw std::runtime_error("a press of code " + std::to_string(p.code) + " is held for no read");
    Use card(*this);
    std::uint64_t tail = card.header.tail;
    const std::uint64_t front = frontOf(card.header.cursor);
    // All or nothing: with 3 presses waiting, 2 more are refused whenever kCapacity is below 5.
    if (tail - front + presses.size() > kCapacity)
        throw std::runtime_error("the receiver card holds " + std::to_string(tail - front) + " presses not yet read; " +
                                 std::to_string(presses.size()) + " more do not fit (at most " +
                                 std::to_string(kCapacity) + ")");
    for (const Press& p : presses) {
        const Slot slot{p.reads, p.code, {}};
        if (!writeAt(card.fd(), &slot, sizeof slot, slotAt(tail))) throw failure("cannot write", file_);
        ++tail;
    }
    // The tail is written only after every slot, so a failed slot write leaves the half-written
    // slots beyond the tail and unseen.
    card.header.tail = tail;
    card.writeHeader();
}

std::optional<std::uint8_t> ReceiverQueue::take() {
    try {
        Use card(*this);
        const std::uint64_t front = frontOf(card.header.cursor);
        if (front == card.header.tail) return std::nullopt;
        Slot slot{};
        if (!readAt(card.fd(), &slot, sizeof slot, slotAt(front))) return std::nullopt;
        // For a press of 2 reads, the first take gives taken 1, so the cursor becomes front << 32
        // | 1; the second gives 2, which moves to front + 1 with a count of 0. Both return the
        // same code.
        const std::uint64_t taken = (card.header.cursor & 0xFFFFFFFFu) + 1;
        card.header.cursor = taken >= slot.reads ? (front + 1) << 32 : (front << 32) | taken;
        card.writeHeader();
        return slot.code;
    } catch (const std::exception&) {
        return std::nullopt;  // a card that cannot be reached reads as idle
    }
}

std::uint32_t ReceiverQueue::waiting() const {
    try {
        Use card(*this);
        // Tail minus front counts the front press too, even when some of its reads are taken.
        return static_cast<std::uint32_t>(card.header.tail - frontOf(card.header.cursor));
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace platform::port

/*
 * Keeps the desktop's top-level windows in a file that every process maps. The service makes the
 * file and maps it read-write with create. It then rewrites the table with publish or overfull,
 * which make the sequence count odd for the length of each write, and close marks the table dead.
 * Readers map the file read-only with open, and find and holds each hand a scan to consistent.
 * Consistent retries until it sees an even count that did not change around the scan.
 */
#include "desktop/window_table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

namespace platform::desktop {

// One writer, many readers in other processes: the sequence count is odd while the service
// changes the table, and a reader that saw it change while it read reads again.
struct WindowTable::Shared {
    std::atomic<std::uint64_t> sequence;
    std::atomic<std::uint32_t> closed;
    std::uint32_t count;  // may exceed kCapacity: then only the service can answer
    struct Entry {
        std::uint64_t handle;
        std::uint32_t classLength;  // the whole length, even when not kept whole
        std::uint32_t titleLength;
        // Holds at most kTextRoom bytes with no terminator; classLength says how many of them are
        // meant.
        char className[kTextRoom];
        char title[kTextRoom];
    } entries[kCapacity];
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free,
              "the table is shared between processes");

namespace {

// Bounds the retries in consistent, so a count left odd for good cannot hold a reader forever.
constexpr int kReadTries = 100000;

std::runtime_error failure(const std::string& what, const std::filesystem::path& file) {
    // Reads errno when the error is built, which is why callers restore errno after close.
    return std::runtime_error("window table " + file.string() + ": " + what + ": " + std::strerror(errno));
}

// Only ASCII A to Z shift by 32; every other byte, including those above 127, is left as it is.
char lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; }

}  // namespace

bool sameWindowText(std::string_view a, std::string_view b) {
    // Sizes are compared first: "Notepad" and "NOTEPAD" match, but "ab" and "abc" do not.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string foldedWindowText(std::string_view text) {
    std::string folded(text);
    for (char& ch : folded) ch = lower(ch);
    return folded;
}

std::filesystem::path windowTableFile(const std::filesystem::path& runFolder) { return runFolder / kWindowTableName; }

WindowTable::WindowTable(int fd, Shared* shared, bool writer) : fd_(fd), shared_(shared), writer_(writer) {}

WindowTable::~WindowTable() {
    ::munmap(shared_, sizeof(Shared));
    ::close(fd_);
}

std::unique_ptr<WindowTable> WindowTable::create(const std::filesystem::path& runFolder) {
    std::filesystem::path file = windowTableFile(runFolder);
    // A new file, never the old one: programs of an earlier desktop may still have it mapped.
    ::unlink(file.c_str());
    // Together with the unlink, O_EXCL makes create throw instead of reusing a file that appears
    // in between.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) throw failure("cannot make", file);
    // Growing the file fills it with zeros, so the new table has sequence 0, is not closed and
    // holds no windows.
    if (::ftruncate(fd, sizeof(Shared)) != 0) {
        // The close could overwrite errno, which the exception must report from ftruncate.
        int saved = errno;
        ::close(fd);
        errno = saved;
        throw failure("cannot size", file);
    }
    void* at = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        throw failure("cannot map", file);
    }
    return std::unique_ptr<WindowTable>(new WindowTable(fd, static_cast<Shared*>(at), true));
}

std::unique_ptr<WindowTable> WindowTable::open(const std::filesystem::path& runFolder) {
    int fd = ::open(windowTableFile(runFolder).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* at = MAP_FAILED;
    // Touching a mapping past the end of a shorter file would fault, so such a file counts as no
    // table.
    if (::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) >= sizeof(Shared))
        at = ::mmap(nullptr, sizeof(Shared), PROT_READ, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<WindowTable>(new WindowTable(fd, static_cast<Shared*>(at), false));
}

void WindowTable::publish(const std::vector<const WindowRecord*>& topmostFirst) {
    // A table opened for reading is mapped read-only and must not write.
    if (!writer_) return;
    std::uint64_t sequence = shared_->sequence.load(std::memory_order_relaxed);
    shared_->sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    // The true count is stored even above kCapacity. With 1500 windows, count is 1500 and only
    // 1024 entries are written, so readers answer nullopt.
    shared_->count = static_cast<std::uint32_t>(topmostFirst.size());
    std::size_t kept = std::min<std::size_t>(topmostFirst.size(), kCapacity);
    for (std::size_t i = 0; i < kept; ++i) {
        const WindowRecord& r = *topmostFirst[i];
        Shared::Entry& e = shared_->entries[i];
        e.handle = r.handle;
        e.classLength = static_cast<std::uint32_t>(r.className.size());
        e.titleLength = static_cast<std::uint32_t>(r.title.size());
        // At most kTextRoom bytes are copied, but the length field keeps the whole size.
        std::memcpy(e.className, r.className.data(), std::min(r.className.size(), kTextRoom));
        std::memcpy(e.title, r.title.data(), std::min(r.title.size(), kTextRoom));
    }
    // The count is even again, and the release store makes the entries visible before it.
    shared_->sequence.store(sequence + 2, std::memory_order_release);
}

void WindowTable::overfull(std::size_t count) {
    // Only the count changes here; the entries are left untouched.
    if (!writer_ || count <= kCapacity) return;
    std::uint64_t sequence = shared_->sequence.load(std::memory_order_relaxed);
    shared_->sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    // Clamping keeps a huge count from wrapping to a small one that would look like a table that
    // fits.
    shared_->count = static_cast<std::uint32_t>(std::min<std::size_t>(count, UINT32_MAX));
    shared_->sequence.store(sequence + 2, std::memory_order_release);
}

void WindowTable::close() {
    // Closed is never cleared; a new service makes a new file instead.
    if (writer_) shared_->closed.store(1, std::memory_order_release);
}

template <typename Result, typename Read>
std::optional<Result> WindowTable::consistent(Read read) const {
    // A service killed while it wrote leaves the count odd for good: after so many tries the
    // service is asked instead, which fails as it should when the service has gone.
    for (int tries = 0; tries < kReadTries; ++tries) {
        std::uint64_t before = shared_->sequence.load(std::memory_order_acquire);
        // Checked on every try, so a closed table answers at once.
        if (shared_->closed.load(std::memory_order_acquire)) return std::nullopt;
        // The service is writing right now.
        if (before & 1) continue;
        std::uint32_t count = shared_->count;
        std::optional<Result> answer;
        // With count above kCapacity the answer stays nullopt, and it is still returned if the
        // sequence held.
        if (count <= kCapacity) answer = read(std::span<const Shared::Entry>(shared_->entries, count));
        std::atomic_thread_fence(std::memory_order_acquire);
        // An unchanged sequence means no write began or ended during the scan; otherwise the scan
        // runs again.
        if (shared_->sequence.load(std::memory_order_relaxed) == before) return answer;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> WindowTable::find(const std::optional<std::string_view>& className,
                                               const std::optional<std::string_view>& title) const {
    // A query of kTextRoom bytes or more could only be compared with a cut-off text, so the
    // service must answer it.
    if ((className && className->size() >= kTextRoom) || (title && title->size() >= kTextRoom)) return std::nullopt;
    return consistent<std::uint64_t>([&](std::span<const Shared::Entry> entries) -> std::uint64_t {
        for (const Shared::Entry& e : entries) {
            // A text longer than the room never equals a text that fits in it.
            if (className && !(e.classLength == className->size() &&
                               sameWindowText(std::string_view(e.className, e.classLength), *className)))
                continue;
            if (title && !(e.titleLength == title->size() && sameWindowText(std::string_view(e.title, e.titleLength), *title)))
                continue;
            // Entries are topmost first, so the first match is the topmost window.
            return e.handle;
        }
        return 0;
    });
}

std::optional<bool> WindowTable::holds(std::uint64_t handle) const {
    std::optional<bool> held = consistent<bool>([&](std::span<const Shared::Entry> entries) {
        return std::any_of(entries.begin(), entries.end(), [&](const Shared::Entry& e) { return e.handle == handle; });
    });
    // False becomes nullopt, because a missing handle may be a child window, which the table does
    // not list.
    return held && *held ? held : std::nullopt;
}

}  // namespace platform::desktop

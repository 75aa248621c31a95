/*
 * Keeps one 32-bit counter in a file of the run folder, mapped shared by every program that opens
 * it, and changes it only through atomic operations on the mapping. When any step of setup fails,
 * count_ stays null: anyHeld then answers true, and held and letGo do nothing.
 */
#include "profile/held_writes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

namespace platform::profile {

namespace {

constexpr std::size_t kSize = sizeof(std::uint32_t);

}  // namespace

HeldWrites::HeldWrites(const std::filesystem::path& runFolder) {
    std::error_code error;
    std::filesystem::create_directories(runFolder, error);
    const int fd = ::open((runFolder / kFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return;
    }
    struct stat status {};
    // A new board is all zeros once grown; growing an existing one changes nothing.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_size >= static_cast<off_t>(kSize) || ::ftruncate(fd, kSize) == 0)) {
        // The mapping outlives the descriptor closed below, and changes through it are seen by
        // every program mapping the same file.
        void* mapped = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED) {
            count_ = static_cast<std::uint32_t*>(mapped);
        }
    }
    ::close(fd);
}

HeldWrites::~HeldWrites() {
    if (count_ != nullptr) {
        ::munmap(count_, kSize);
    }
}

bool HeldWrites::anyHeld() const {
    return count_ == nullptr || std::atomic_ref<std::uint32_t>(*count_).load(std::memory_order_acquire) != 0;
}

void HeldWrites::held() {
    if (count_ != nullptr) {
        std::atomic_ref<std::uint32_t>(*count_).fetch_add(1, std::memory_order_acq_rel);
    }
}

void HeldWrites::letGo() {
    if (count_ == nullptr) {
        return;
    }
    std::atomic_ref<std::uint32_t> count(*count_);
    // On failure compare_exchange_weak reloads NOW, so a count changed meanwhile by another
    // program is retried against its new value.
    std::uint32_t now = count.load(std::memory_order_relaxed);
    // Never below zero, whatever a damaged board says.
    while (now != 0 && !count.compare_exchange_weak(now, now - 1, std::memory_order_acq_rel)) {
    }
}

}  // namespace platform::profile

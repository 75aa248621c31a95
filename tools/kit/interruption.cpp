#include "interruption.h"

#include <pthread.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <set>
#include <thread>

namespace kit {
namespace {

namespace fs = std::filesystem;

std::recursive_mutex& guard() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::set<fs::path>& registered() {
    static std::set<fs::path> paths;
    return paths;
}

sigset_t interruptions() {
    sigset_t set;
    sigemptyset(&set);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, number);
    return set;
}

// Waits for an interruption, removes what is registered and ends the process by the signal, as
// if it had not been caught. The guard stays held: no new temporary is made meanwhile.
[[noreturn]] void awaitInterruption() {
    sigset_t set = interruptions();
    int number = 0;
    while (sigwait(&set, &number) != 0) {
    }
    guard().lock();
    for (const fs::path& path : registered()) {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(number, &fallback, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, number);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    kill(getpid(), number);
    _exit(128 + number);
}

}  // namespace

void catchInterruptions() {
    sigset_t set = interruptions();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(awaitInterruption).detach();
}

std::unique_lock<std::recursive_mutex> holdInterruptions() { return std::unique_lock(guard()); }

void removeOnInterruption(const fs::path& path) { registered().insert(path); }

void keepOnInterruption(const fs::path& path) { registered().erase(path); }

}  // namespace kit

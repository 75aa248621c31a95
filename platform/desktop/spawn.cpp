#include "desktop/spawn.h"

#include "desktop/connection.h"
#include "desktop/log_file.h"
#include "desktop/output_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace platform::desktop {
namespace {

std::mutex endedLock;
std::set<pid_t>& endedPids() {
    static auto* pids = new std::set<pid_t>;
    return *pids;
}

// Reaps PID once it ends, so that no zombie stays behind.
void reap(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Reaps PROGRAM once it ends, and RELAY, its output's relay, once that has logged the rest of what
// the program printed (a second at most: a process the program left behind may still print), so
// that a program seen to end has all its output in the log.
void reapProgram(pid_t program, pid_t relay) {
    std::thread([program, relay] {
        int status = 0;
        while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        if (relay > 0) {
            int ended = static_cast<int>(::syscall(SYS_pidfd_open, relay, 0));
            if (ended >= 0) {
                pollfd done{ended, POLLIN, 0};
                while (::poll(&done, 1, 1000) < 0 && errno == EINTR) {
                }
                ::close(ended);
            }
            if (::waitpid(relay, &status, WNOHANG) == 0) reap(relay);
        }
        {
            std::lock_guard guard(endedLock);
            endedPids().insert(program);
        }
        Connection::wakeWaiters();
    }).detach();
}

}  // namespace

pid_t spawnProcess(const SpawnRequest& request) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        std::size_t equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [key, value] : request.environment) merged[key] = value;
    if (!request.output.empty()) merged["KIT_OUTPUT_RELAYED"] = "1";
    std::vector<std::string> envText;
    for (const auto& [key, value] : merged) envText.push_back(key + "=" + value);

    std::vector<char*> argv;
    for (const std::string& a : request.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // What the program prints goes to its relay, which marks it as the program's in the log.
    OutputRelay relay;
    int output = -1;
    if (request.output.empty()) {
        output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    } else {
        files::Descriptor log = openLogFile(request.output);
        relay = startOutputRelay(log.get());
        if (relay.pid < 0) return -1;
        output = relay.programEnd;
        relay.programEnd = -1;
    }
    // Above the standard descriptors, so that setting those up cannot close it.
    if (output >= 0 && output < 3) {
        int moved = ::fcntl(output, F_DUPFD_CLOEXEC, 3);
        ::close(output);
        output = moved;
    }
    if (output < 0) {
        int failed = errno;
        if (relay.pid > 0) {
            handOver(relay, -1);
            reap(relay.pid);
        }
        errno = failed;
        return -1;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
    if (request.inheritFd >= 0) posix_spawn_file_actions_adddup2(&actions, request.inheritFd, 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, request.inheritFd >= 0 ? 4 : 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(output);
    if (relay.pid > 0) handOver(relay, failed ? -1 : pid);
    if (failed) {
        if (relay.pid > 0) reap(relay.pid);
        errno = failed;
        return -1;
    }
    {
        std::lock_guard guard(endedLock);
        endedPids().erase(pid);  // a pid used before
    }
    reapProgram(pid, relay.pid);
    return pid;
}

bool hasEnded(pid_t pid) {
    std::lock_guard guard(endedLock);
    return endedPids().count(pid) != 0;
}

}  // namespace platform::desktop

#include "desktop/spawn.h"

#include "desktop/connection.h"
#include "desktop/log_file.h"

#include <fcntl.h>
#include <spawn.h>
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

}  // namespace

pid_t spawnProcess(const SpawnRequest& request) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        std::size_t equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [key, value] : request.environment) merged[key] = value;
    std::vector<std::string> envText;
    for (const auto& [key, value] : merged) envText.push_back(key + "=" + value);

    std::vector<char*> argv;
    for (const std::string& a : request.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // Above the standard descriptors, so that setting those up cannot close it.
    int output = request.output.empty() ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : openLogFile(request.output).release();
    if (output >= 0 && output < 3) {
        int moved = ::fcntl(output, F_DUPFD_CLOEXEC, 3);
        ::close(output);
        output = moved;
    }
    if (output < 0) return -1;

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
    if (failed) {
        errno = failed;
        return -1;
    }
    {
        std::lock_guard guard(endedLock);
        endedPids().erase(pid);  // a pid used before
    }
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        {
            std::lock_guard guard(endedLock);
            endedPids().insert(pid);
        }
        Connection::wakeWaiters();
    }).detach();
    return pid;
}

bool hasEnded(pid_t pid) {
    std::lock_guard guard(endedLock);
    return endedPids().count(pid) != 0;
}

}  // namespace platform::desktop

#include "desktop/output_relay.h"

#include "desktop/log_file.h"
#include "kernel/log_text.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace platform::desktop {
namespace {

constexpr const char* kRelayVariable = "KIT_OUTPUT_RELAY";      // set in the relay's environment
constexpr const char* kRelayedVariable = "KIT_OUTPUT_RELAYED";  // set in the program's
// A longer line is written as several, so that no program holds the relay's memory.
constexpr std::size_t kMaxLine = 4096;

// A program image started with KIT_OUTPUT_RELAY set is the relay of a program's output: standard
// input the program's output, standard output the log, descriptor 3 the program's pid to come.
// It relays and ends before the program's own start-up is reached.
struct RelayMode {
    RelayMode() {
        if (!std::getenv(kRelayVariable)) return;
        std::string pid;
        char c;
        while (::read(3, &c, 1) == 1 && pid.size() < 20) pid += c;
        ::close(3);
        if (pid.empty()) std::_Exit(0);  // the program did not start
        std::_Exit(relayOutput(0, 1, std::atoll(pid.c_str())));
    }
} relayMode;

void logLine(int log, long long program, std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    appendToLog(log, "output " + std::to_string(program) + " " + text::escapedForLog(line) + "\n");
}

}  // namespace

int relayOutput(int input, int log, long long program) {
    std::string pending;
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(input, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t newline; (newline = pending.find('\n', start)) != std::string::npos; start = newline + 1)
            for (std::size_t at = start; at < newline || at == start; at += kMaxLine)
                logLine(log, program, std::string_view(pending).substr(at, std::min(kMaxLine, newline - at)));
        for (; pending.size() - start >= kMaxLine; start += kMaxLine)
            logLine(log, program, std::string_view(pending).substr(start, kMaxLine));
        pending.erase(0, start);
    }
    if (!pending.empty()) logLine(log, program, pending);
    return 0;
}

OutputRelay startOutputRelay(int log) {
    OutputRelay relay;
    int output[2], pid[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, output) != 0) return relay;
    if (::pipe2(pid, O_CLOEXEC) != 0) {
        int failed = errno;
        ::close(output[0]);
        ::close(output[1]);
        errno = failed;
        return relay;
    }
    std::string variable = std::string(kRelayVariable) + "=1";
    std::vector<char*> envp;
    // Not a program nor the desktop, whatever its image and this process are.
    for (char** entry = environ; *entry; ++entry) {
        std::string_view text = *entry;
        if (text.rfind(std::string(kRelayedVariable) + "=", 0) != 0 && text.rfind("KIT_DESKTOP_SERVICE=", 0) != 0)
            envp.push_back(*entry);
    }
    envp.push_back(variable.data());
    envp.push_back(nullptr);
    char name[] = "pc-output";
    char* argv[] = {name, nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 0);
    posix_spawn_file_actions_adddup2(&actions, log, 1);
    posix_spawn_file_actions_adddup2(&actions, log, 2);
    posix_spawn_file_actions_adddup2(&actions, pid[0], 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // The image of this very process, even when its file has gone since it started.
    int failed = posix_spawn(&relay.pid, "/proc/self/exe", &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(output[1]);
    ::close(pid[0]);
    if (failed) {
        ::close(output[0]);
        ::close(pid[1]);
        relay.pid = -1;
        errno = failed;
        return relay;
    }
    relay.programEnd = output[0];
    relay.pidEnd = pid[1];
    return relay;
}

void handOver(OutputRelay& relay, pid_t program) {
    if (program > 0) {
        std::string text = std::to_string(program);
        (void)!::write(relay.pidEnd, text.data(), text.size());
    }
    ::close(relay.pidEnd);
    relay.pidEnd = -1;
}

void awaitOutputLogged() {
    if (!std::getenv(kRelayedVariable)) return;
    struct stat st {};
    if (::fstat(1, &st) != 0 || !S_ISSOCK(st.st_mode)) return;
    std::fflush(stdout);
    std::fflush(stderr);
    // The relay reads to the end, logs it, and then goes, closing its side.
    if (::shutdown(1, SHUT_WR) != 0) return;
    pollfd closed{1, POLLIN, 0};
    char byte;
    while (::poll(&closed, 1, 1000) == 1 && ::read(1, &byte, 1) > 0) {
    }
}

}  // namespace platform::desktop

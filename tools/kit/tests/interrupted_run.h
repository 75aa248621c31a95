// A kit command run as a child process that the test interrupts at a known moment: once a file or
// folder appears in a watched folder (its temporary), never after a guessed time.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kit_testing {

class InterruptedRun {
public:
    // Starts ARGV with its output thrown away, watching FOLDER for new entries.
    InterruptedRun(const std::vector<std::string>& argv, const std::filesystem::path& folder)
        : watch_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        inotify_add_watch(watch_, folder.c_str(), IN_CREATE);
        pid_ = fork();
        if (pid_ == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~InterruptedRun() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(watch_);
    }
    InterruptedRun(const InterruptedRun&) = delete;
    InterruptedRun& operator=(const InterruptedRun&) = delete;

    pid_t pid() const { return pid_; }

    // The name of the first entry created in the folder whose name holds PART; empty when none
    // came within a minute.
    std::string awaitCreated(const std::string& part) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < end) {
            pollfd ready{watch_, POLLIN, 0};
            if (poll(&ready, 1, 1000) <= 0) continue;
            alignas(inotify_event) char buffer[4096];
            ssize_t n = read(watch_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                std::string name = event->len ? event->name : "";
                if (name.find(part) != std::string::npos) return name;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return "";
    }

    // Sends SIGNAL and returns the wait status once the process has ended (within a minute).
    int interrupt(int signal) {
        const int ends = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        kill(pid_, signal);
        pollfd ended{ends, POLLIN, 0};
        if (poll(&ended, 1, 60000) <= 0) kill(pid_, SIGKILL);
        close(ends);
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        return status;
    }

private:
    int watch_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

}  // namespace kit_testing

// Starting host processes for the PC: each in a session of its own (it outlives its starter and
// its terminal), reaped by a thread of the starter so that no zombie stays behind. A started
// process holds none of its starter's descriptors: its input is empty and what it prints goes to
// a log through a relay of its own, so a starter whose output is read through a pipe is not kept
// waiting for it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform::desktop {

struct SpawnRequest {
    std::string program;                       // host path of the executable
    std::vector<std::string> arguments;        // argv[0] first
    std::map<std::string, std::string> environment;  // set on top of this process's environment
    int inheritFd = -1;                        // handed to the child as file descriptor 3
    std::filesystem::path output;              // standard output and error are logged here, marked as the process's
};

// The pid of the new process, or -1 with errno set. Throws std::runtime_error naming the output
// file when it is a link or not a plain file.
pid_t spawnProcess(const SpawnRequest& request);

// True once a process started by spawnProcess has ended, and what it printed is in its log.
bool hasEnded(pid_t pid);

}  // namespace platform::desktop

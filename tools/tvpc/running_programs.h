// The programs of a PC that run now, as its event log has them started and not ended, each
// confirmed by its process: its image lies in the PC folder.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct RunningProgram {
    pid_t pid;
    std::string commandLine;
};

std::vector<RunningProgram> runningPrograms(const std::filesystem::path& pcFolder);

// "1234 C:\_SETUP.EXE A:, 1240 PROGMAN.EXE" for messages.
std::string programList(const std::vector<RunningProgram>& programs);

// Ends every running program of the PC attached to this process and waits, up to TIMEOUT, until
// its desktop says no program runs. Throws std::runtime_error naming those that still run.
void endPrograms(const std::filesystem::path& pcFolder, std::chrono::milliseconds timeout);

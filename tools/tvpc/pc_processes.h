// The host processes that run programs of a PC: those whose image lies inside its folder. Two
// views of them: every such process (the programs, and the desktop's service, which runs the
// image of the program that started it), and the programs that the PC's event log has started
// and not ended, each confirmed by its process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// Each process as its Windows path and process id ("C:\WINDOWS\NOTEPAD.EXE (pid 4711)"), by process id.
std::vector<std::string> processesOfPc(const std::filesystem::path& root);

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

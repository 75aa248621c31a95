// The host processes that run a program of a PC: those whose image lies inside its folder (the
// programs, and the desktop's service, which runs the image of the program that started it).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Each as its Windows path and process id ("C:\WINDOWS\NOTEPAD.EXE (pid 4711)"), by process id.
std::vector<std::string> processesOfPc(const std::filesystem::path& root);

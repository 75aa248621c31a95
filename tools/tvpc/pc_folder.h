// The PC folder that every tvpc command names first.
#pragma once

#include <string>

// Throws std::runtime_error unless DIR is a PC folder.
void requirePcFolder(const std::string& dir);
// Checks DIR and makes it the PC of this process.
void attachPc(const std::string& dir);

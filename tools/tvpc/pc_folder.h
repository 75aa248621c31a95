// The PC folder that every tvpc command names first.
#pragma once

#include <filesystem>
#include <string>

// Throws std::runtime_error unless DIR is a PC folder.
void requirePcFolder(const std::string& dir);
// Checks DIR and makes it the PC of this process.
void attachPc(const std::string& dir);
// Prints FILE, one of the PC's logs, its control bytes shown escaped as the log's own lines show
// them (nothing when it does not exist yet). Only the PC's own plain file is shown: a link or a
// pipe in its place is refused by name.
void printPcLog(const std::filesystem::path& file);

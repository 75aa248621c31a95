// The programs that come with a fresh PC's Windows directory: Program Manager, Notepad and the
// vendor's player; and the remote-control agent, placed there on request.
#pragma once

#include <filesystem>

// Copies them into the Windows directory of the PC in DIR. Throws std::runtime_error naming the
// program that cannot be found or copied.
void installPcPrograms(const std::filesystem::path& dir);

// Copies the remote-control agent into the PC in DIR as C:\WINDOWS\RCAGENT.EXE.
void installAgent(const std::filesystem::path& dir);

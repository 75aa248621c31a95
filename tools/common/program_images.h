// Where the tools find the programs they put on disks and into PCs (Install, _SETUP, _UNSETUP,
// rcagent, Program Manager, Notepad, the players): in PREFIX/libexec/tvkit beside an installed
// tool, or in the build tree's libexec/tvkit beside a built one. Both are reached from the
// tool's own file (/proc/self/exe), so an installation or a build tree works wherever it lies.
#pragma once

#include <filesystem>
#include <string_view>

namespace tools {

// The file of the program NAME as it lies in libexec/tvkit ("Install", "rcagent"). Throws
// std::runtime_error naming the places looked in when it is in neither.
std::filesystem::path programImage(std::string_view name);

}  // namespace tools

// Where a PC's desktop keeps its socket, its start lock and its shared memory blocks.
#pragma once

#include <filesystem>

namespace platform::desktop {

// Names inside the run folder.
inline constexpr const char* kSocketName = "desktop.sock";
inline constexpr const char* kLockName = "desktop.lock";
inline constexpr const char* kSharedMemoryName = "global";

inline std::filesystem::path socketPath(const std::filesystem::path& runFolder) { return runFolder / kSocketName; }
inline std::filesystem::path lockPath(const std::filesystem::path& runFolder) { return runFolder / kLockName; }
inline std::filesystem::path sharedMemoryFolder(const std::filesystem::path& runFolder) {
    return runFolder / kSharedMemoryName;
}

}  // namespace platform::desktop

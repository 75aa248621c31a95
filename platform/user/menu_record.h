// Each window with a menu bar tells the other programs of the PC what the bar holds, so that
// automation can list it and choose from it. It is a file per window in the PC's run folder,
// rewritten when a check mark moves and removed with the window:
//
//     0 16 0 &Port
//     1 8 200 200
//     1 2048 0
//
// (one "depth flags identifier text" line per item, depth first; texts in the PC's code page).
#pragma once

#include "user/menus.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::user {

struct MenuRecordItem {
    int depth = 0;
    UINT flags = 0;
    UINT id = 0;
    std::string text;
};

void publishMenuRecord(HWND window);
void forgetMenuRecord(HWND window);

// The menu bar of a window of any program of the PC; std::nullopt when it has none. ERROR names
// a record that cannot be read.
std::optional<std::vector<MenuRecordItem>> readMenuRecord(const std::filesystem::path& runFolder,
                                                          std::uint64_t window, std::string& error);

}  // namespace platform::user

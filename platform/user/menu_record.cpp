/*
 * Keeps a text file for each top-level window that has a menu bar, under "menus" in the current
 * PC's run folder, named by the window's handle. publishMenuRecord writes the whole bar depth
 * first. noteMenuChanged rewrites the file of each window whose bar tree holds a changed menu,
 * forgetMenuRecord deletes the file, and readMenuRecord parses it back for any program. Without a
 * current PC, nothing is written or removed.
 */
#include "user/menu_record.h"

#include "kernel/pc.h"
#include "kernel/temporaries.h"
#include "user/tables.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform::user {
namespace {

std::filesystem::path recordFile(const std::filesystem::path& runFolder, std::uint64_t window) {
    return runFolder / "menus" / std::to_string(window);
}

void writeItems(std::ostringstream& out, HMENU menu, int depth) {
    for (const MenuItem& item : menuItems(menu)) {
        // A pop-up item is followed at once by its own items at one level deeper. An item with
        // empty text still ends in a space, which the reader needs.
        out << depth << " " << item.flags << " " << item.id << " " << item.text << "\n";
        if (item.popup) writeItems(out, item.popup, depth + 1);
    }
}

// True when MENU is TREE or any pop-up reachable from it.
bool contains(HMENU tree, HMENU menu) {
    if (tree == menu) return true;
    for (const MenuItem& item : menuItems(tree))
        if (item.popup && contains(item.popup, menu)) return true;
    return false;
}

}  // namespace

void publishMenuRecord(HWND window) {
    Window* w = localWindow(window);
    HMENU bar = w ? menuBarOf(*w) : nullptr;
    if (!bar || !Pc::hasCurrent()) return;
    std::ostringstream text;
    writeItems(text, bar, 0);
    files::replaceRecord(recordFile(Pc::current().runFolder(), fromHwnd(window)), text.str());
}

void forgetMenuRecord(HWND window) {
    if (!Pc::hasCurrent()) return;
    std::error_code ec;
    std::filesystem::remove(recordFile(Pc::current().runFolder(), fromHwnd(window)), ec);
}

void noteMenuChanged(HMENU menu) {
    std::vector<HWND> holders;
    {
        // Handles are gathered under the queue lock, and the files are written after the lock is
        // released.
        std::lock_guard guard(queueLock());
        for (const auto& [handle, w] : tables().windows)
            if (!w->isChild() && w->menuOrId) holders.push_back(handle);
    }
    for (HWND h : holders)
        if (Window* w = localWindow(h); w && menuBarOf(*w) && contains(menuBarOf(*w), menu)) publishMenuRecord(h);
}

std::optional<std::vector<MenuRecordItem>> readMenuRecord(const std::filesystem::path& runFolder,
                                                          std::uint64_t window, std::string& error) {
    std::filesystem::path file = recordFile(runFolder, window);
    std::ifstream in(file, std::ios::binary);
    // A missing file means no menu bar; ERROR is left untouched.
    if (!in) return std::nullopt;
    std::vector<MenuRecordItem> items;
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        MenuRecordItem item;
        int used = 0;
        // %n gives the count of characters the three numbers used, and the next character must be
        // a space. For "1 8 200 200", used is 7, line[7] is a space, and the text is "200".
        if (std::sscanf(line.c_str(), "%d %u %u%n", &item.depth, &item.flags, &item.id, &used) != 3 ||
            static_cast<std::size_t>(used) >= line.size() || line[static_cast<std::size_t>(used)] != ' ') {
            error = file.string() + ":" + std::to_string(lineNumber) + ": expected \"depth flags identifier text\", found \"" + line + "\"";
            return std::nullopt;
        }
        item.text = line.substr(static_cast<std::size_t>(used) + 1);  // blanks may begin the text
        items.push_back(std::move(item));
    }
    // An empty file gives an empty list, not nullopt.
    return items;
}

}  // namespace platform::user

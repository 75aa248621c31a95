// Notepad of the PC: shows a text file, read-only, in a window titled "NAME - Notepad"; Up, Down,
// Home and End scroll it by lines.
#pragma once

#include "win/types.h"

#include <string>
#include <vector>

struct NotepadState {
    HWND window = nullptr;
    std::string text;                     // the file as read
    std::vector<std::size_t> lineStarts;  // where each line of TEXT begins
    std::size_t firstLine = 0;            // the line at the top of the view
};

extern NotepadState g_notepad;

// Reads FILE (the command-line tail, quotes allowed) and opens the window; false when the file
// cannot be read, after telling the user so.
bool openNotepad(HINSTANCE instance, const std::string& file, int show);

// Scrolls the view for a key; false for a key that does not scroll.
bool scrollByKey(WPARAM key);

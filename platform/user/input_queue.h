// Input that the desktop handed to this program, as it leaves a thread's queue.
#pragma once

#include "win/user.h"

#include <optional>

namespace platform::user {

struct InputOutcome {
    std::optional<MSG> message;  // for the window that takes it, in its coordinates
    HWND activate = nullptr;     // activated first (a click on an inactive window, Alt+Tab)
    // A window whose caption the desktop turns active or inactive (WM_NCACTIVATE), as a window
    // of another program comes in front of it or it comes in front again.
    HWND frame = nullptr;
    bool frameActive = false;
};

// What input RAW (addressed to a top-level window, the pointer in screen coordinates) becomes.
// Runs on the thread of the window, without the queue lock.
InputOutcome resolveInput(const MSG& raw);
// Acts on OUTCOME as its message leaves the queue: activation and the program's key state.
void takeInput(const InputOutcome& outcome);

}  // namespace platform::user

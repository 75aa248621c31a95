// What the desktop itself draws over the windows: the task switcher that Alt+Tab shows, and the
// mouse pointer.
#pragma once

#include "desktop/input_state.h"
#include "gdi/framebuffer.h"

#include <vector>

namespace platform::paint {

// The Windows 95 switcher in the middle of SCREEN: a raised panel with a window picture for each
// task (the chosen one framed) and the chosen window's title beneath. WINDOWS give the titles.
void drawSwitcher(const gdi::FramebufferPtr& screen, const desktop::Switcher& switcher,
                  const std::vector<desktop::WindowRecord>& windows);

// The standard arrow with its tip at AT.
void drawPointer(gdi::Framebuffer& screen, POINT at);

}  // namespace platform::paint

// The PC's screen: the desktop colour, the taskbar along the bottom with the notification icons
// at its right, and the pictures of the visible top-level windows laid over them by z-order.
#pragma once

#include "desktop/tray.h"
#include "desktop/wire.h"
#include "gdi/framebuffer.h"

#include <filesystem>
#include <vector>

namespace platform::paint {

// WINDOWS is topmost first, as the desktop lists them; TRAY the notification icons in their
// order. A window whose picture is missing or unreadable (not painted yet, or gone meanwhile)
// is left out.
gdi::Framebuffer composeScreen(const std::vector<desktop::WindowRecord>& windows,
                               const std::vector<desktop::TrayIcon>& tray, const std::filesystem::path& runFolder,
                               int width, int height);

}  // namespace platform::paint

// The notification area of the taskbar: the icons that programs put there, as the desktop keeps
// them (the image is the desktop's own copy), and where the taskbar and its icons lie on the screen.
#pragma once

#include "desktop/wire.h"
#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::desktop {

struct TrayImage {
    static constexpr std::uint32_t kTransparent = 0xFF000000u;  // a pixel the icon does not cover
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // COLORREF values, row by row from the top
    std::string name;                   // the resource it was loaded from, if any
};

struct TrayIcon {
    std::uint64_t owner = 0;
    std::uint32_t id = 0;
    std::int64_t pid = 0;
    bool hasCallback = false;
    std::uint32_t callback = 0;
    bool hasImage = false;
    TrayImage image;
    std::string tip;

    void write(Writer& w) const {
        w.u64(owner).u32(id).i64(pid).u8(hasCallback).u32(callback).u8(hasImage).text(tip);
        w.u32(static_cast<std::uint32_t>(image.width)).u32(static_cast<std::uint32_t>(image.height)).text(image.name);
        for (std::uint32_t p : image.pixels) w.u32(p);
    }
    static TrayIcon read(Reader& r) {
        TrayIcon t;
        t.owner = r.u64();
        t.id = r.u32();
        t.pid = r.i64();
        t.hasCallback = r.u8() != 0;
        t.callback = r.u32();
        t.hasImage = r.u8() != 0;
        t.tip = r.text();
        t.image.width = static_cast<int>(r.u32());
        t.image.height = static_cast<int>(r.u32());
        t.image.name = r.text();
        if (t.image.width < 0 || t.image.height < 0 || t.image.width > 256 || t.image.height > 256)
            throw WireError("a notification icon of " + std::to_string(t.image.width) + "x" + std::to_string(t.image.height));
        t.image.pixels.resize(static_cast<std::size_t>(t.image.width) * static_cast<std::size_t>(t.image.height));
        for (std::uint32_t& p : t.image.pixels) p = r.u32();
        return t;
    }
};

// The Windows 95 taskbar along the bottom of the screen, and the notification area at its right
// with one 16 x 16 place per icon.
inline constexpr int kTaskbarHeight = 28;
inline constexpr int kTraySlot = 20;

inline RECT taskbarRect(int screenWidth, int screenHeight) {
    return RECT{0, screenHeight - kTaskbarHeight, screenWidth, screenHeight};
}
inline RECT trayRect(int screenWidth, int screenHeight, std::size_t icons) {
    int width = 8 + kTraySlot * static_cast<int>(icons);
    return RECT{screenWidth - 2 - width, screenHeight - kTaskbarHeight + 4, screenWidth - 2, screenHeight - 2};
}
inline RECT trayIconRect(int screenWidth, int screenHeight, std::size_t icons, std::size_t index) {
    RECT tray = trayRect(screenWidth, screenHeight, icons);
    int left = tray.left + 4 + kTraySlot * static_cast<int>(index) + 2;
    int top = tray.top + (tray.bottom - tray.top - 16) / 2;
    return RECT{left, top, left + 16, top + 16};
}

}  // namespace platform::desktop

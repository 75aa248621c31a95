// Shell_NotifyIconA: the program's side of the notification area, which the desktop keeps.
#include "desktop/tray.h"
#include "gdi/objects.h"
#include "user/link.h"
#include "user/tables.h"
#include "win/shell.h"
#include "win/user.h"

#include <cstring>

namespace {

using platform::desktop::TrayIcon;
using platform::desktop::TrayImage;

// The image as the shell keeps it: the icon's pixels, with those it does not cover marked.
bool copyImage(HICON handle, TrayImage& image) {
    std::shared_ptr<platform::gdi::Icon> icon = platform::gdi::findIcon(handle);
    if (!icon || !icon->pixels) return false;
    const platform::gdi::Framebuffer& pixels = *icon->pixels;
    image.width = pixels.width();
    image.height = pixels.height();
    image.name = icon->name;
    image.pixels.clear();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x);
            image.pixels.push_back(icon->transparent[at] ? TrayImage::kTransparent : (pixels.pixel(x, y) & 0xFFFFFFu));
        }
    return true;
}

}  // namespace

BOOL WINAPI Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data) {
    if (!data || message > NIM_DELETE || !IsWindow(data->hWnd)) return FALSE;
    TrayIcon icon;
    icon.owner = platform::user::fromHwnd(data->hWnd);
    icon.id = data->uID;
    icon.callback = data->uCallbackMessage;
    DWORD flags = message == NIM_DELETE ? 0 : data->uFlags & (NIF_MESSAGE | NIF_ICON | NIF_TIP);
    if (flags & NIF_ICON) {
        icon.hasImage = data->hIcon != nullptr;
        if (icon.hasImage && !copyImage(data->hIcon, icon.image)) return FALSE;
    }
    // The tip holds at most 63 characters; a longer one is cut there, as the shell does.
    if (flags & NIF_TIP) icon.tip.assign(data->szTip, ::strnlen(data->szTip, sizeof data->szTip - 1));
    try {
        platform::desktop::Writer w;
        w.u32(message).u32(flags);
        icon.write(w);
        return platform::user::link::connection().call(platform::desktop::Kind::notifyIcon, w).u8() ? TRUE : FALSE;
    } catch (const std::exception&) {
        return FALSE;
    }
}

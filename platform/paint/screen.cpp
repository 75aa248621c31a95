/*
 * Builds one frame of the whole screen: the desktop colour, then the taskbar and notification
 * icons, then the stored picture of each showable top-level window copied at its position. The
 * window list is topmost first and is walked in reverse, so upper windows land over lower ones and
 * over the taskbar.
 */
#include "paint/screen.h"

#include "gdi/device_context.h"
#include "paint/frame.h"
#include "paint/picture_file.h"
#include "win/gdi.h"
#include "win/styles.h"

namespace platform::paint {
namespace {

// An icon's image at 16 x 16, as the notification area shows it: every other pixel of a 32 x 32.
void drawTrayImage(gdi::Framebuffer& screen, const desktop::TrayImage& image, const RECT& place) {
    if (image.width <= 0 || image.height <= 0) return;
    int w = place.right - place.left, h = place.bottom - place.top;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Nearest-pixel scaling: the source row is y * image.height / h, so when a 32-high
            // image goes into 16 rows, y = 5 reads row 10.
            std::uint32_t p = image.pixels[static_cast<std::size_t>(y * image.height / h) * static_cast<std::size_t>(image.width) +
                                           static_cast<std::size_t>(x * image.width / w)];
            // Transparent pixels and points off the screen are skipped. These writes go straight
            // into the framebuffer after the device context has been released.
            if (p != desktop::TrayImage::kTransparent && screen.contains(place.left + x, place.top + y))
                screen.setPixel(place.left + x, place.top + y, p);
        }
}

void drawTaskbar(const gdi::FramebufferPtr& screen, const std::vector<desktop::TrayIcon>& tray) {
    int width = screen->width(), height = screen->height();
    HDC dc = gdi::createDc(screen, POINT{0, 0}, gdi::boundsOf(*screen));
    RECT bar = desktop::taskbarRect(width, height);
    FillRect(dc, &bar, GetSysColorBrush(COLOR_3DFACE));
    RECT light{bar.left, bar.top, bar.right, bar.top + 1};
    FillRect(dc, &light, GetSysColorBrush(COLOR_3DLIGHT));
    RECT white{bar.left, bar.top + 1, bar.right, bar.top + 2};
    FillRect(dc, &white, GetSysColorBrush(COLOR_3DHILIGHT));
    RECT area = desktop::trayRect(width, height, tray.size());
    // Shadow on the top and left and highlight on the bottom and right make the tray area look
    // sunken.
    edgeRing(dc, area, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    gdi::releaseDc(dc);
    for (std::size_t i = 0; i < tray.size(); ++i)
        if (tray[i].hasImage) drawTrayImage(*screen, tray[i].image, desktop::trayIconRect(width, height, tray.size(), i));
}

}  // namespace

gdi::Framebuffer composeScreen(const std::vector<desktop::WindowRecord>& windows,
                               const std::vector<desktop::TrayIcon>& tray, const std::filesystem::path& runFolder,
                               int width, int height) {
    // Held in a shared pointer because device contexts take a FramebufferPtr; it is moved out at
    // the end.
    auto screen = std::make_shared<gdi::Framebuffer>(width, height, GetSysColor(COLOR_DESKTOP));
    drawTaskbar(screen, tray);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // A minimised window shows only as its taskbar button.
        if (!it->visible || it->parent != 0 || (it->style & WS_MINIMIZE)) continue;
        std::string error;
        std::optional<gdi::Framebuffer> picture = readPicture(pictureFile(runFolder, it->handle), error);
        if (!picture) continue;
        gdi::copyPixels(*screen, POINT{it->left, it->top}, *picture, gdi::boundsOf(*picture));
    }
    return std::move(*screen);
}

}  // namespace platform::paint

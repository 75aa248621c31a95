/*
 * Turns a new screen frame into a JSON update for the page. changedAreas() compares it with the
 * previous frame row by row and gathers the changed rows into bands. screenUpdate() keeps those
 * bands or falls back to the whole frame. Each area is cut out, encoded as PNG by pngOf() and
 * turned into text by base64(). With no previous frame, or one of a different size, the whole
 * frame is sent; with nothing changed the update is empty.
 */
#include "screen_updates.h"

#include "gdi/png.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace console {
namespace {

using platform::gdi::Framebuffer;

// Rows this close together go in one picture: a PNG's own overhead outweighs a few unchanged rows.
constexpr int kJoinGap = 16;
// Past this many pictures, or this share of the screen, one whole frame is cheaper.
constexpr std::size_t kMaxPatches = 12;
constexpr double kWholeShare = 0.6;

}  // namespace

std::vector<RECT> changedAreas(const Framebuffer& before, const Framebuffer& after) {
    // A resized screen is sent whole.
    if (before.width() != after.width() || before.height() != after.height()) return {platform::gdi::boundsOf(after)};
    std::vector<RECT> areas;
    for (int y = 0; y < after.height(); ++y) {
        const COLORREF* a = before.row(y);
        const COLORREF* b = after.row(y);
        int left = 0, right = after.width();
        while (left < right && a[left] == b[left]) ++left;
        if (left == right) continue;
        while (a[right - 1] == b[right - 1]) --right;
        // bottom is exclusive, so this counts the unchanged rows between: a band ending at row 9
        // (bottom 10) takes a change at row 25 but not one at row 26.
        if (!areas.empty() && y - areas.back().bottom < kJoinGap) {
            RECT& band = areas.back();
            band.left = std::min<LONG>(band.left, left);
            band.right = std::max<LONG>(band.right, right);
            band.bottom = y + 1;
        } else {
            areas.push_back(RECT{left, y, right, y + 1});
        }
    }
    return areas;
}

std::string pngOf(const Framebuffer& frame, const RECT& area) {
    Framebuffer part(area.right - area.left, area.bottom - area.top);
    platform::gdi::copyPixels(part, POINT{0, 0}, frame, area);
    char* data = nullptr;
    std::size_t size = 0;
    // open_memstream grows a buffer as the PNG is written, and fclose sets data and size, so the
    // bytes are copied only after it.
    std::FILE* out = ::open_memstream(&data, &size);
    if (!out) throw std::runtime_error("no memory for a screen picture");
    try {
        platform::gdi::writePng(part, out, "a screen picture");
    } catch (...) {
        std::fclose(out);
        // The stream is closed and its buffer freed before the error goes on.
        std::free(data);
        throw;
    }
    std::fclose(out);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

std::string base64(std::string_view bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for every three bytes, rounded up.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
    }
    // One or two leftover bytes are padded with '=' to a multiple of four characters.
    if (i + 1 == bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
    }
    return out;
}

std::string screenUpdate(const Framebuffer* before, const Framebuffer& after) {
    RECT whole = platform::gdi::boundsOf(after);
    std::vector<RECT> areas = before ? changedAreas(*before, after) : std::vector<RECT>{whole};
    // An empty string means there is nothing to send.
    if (areas.empty()) return {};
    double changed = 0;
    for (const RECT& r : areas) changed += double(r.right - r.left) * double(r.bottom - r.top);
    // On a 1024×768 screen, more than 471,859 changed pixels or more than twelve areas sends one
    // whole frame.
    if (areas.size() > kMaxPatches || changed > kWholeShare * after.width() * after.height()) areas = {whole};
    std::string json = "{\"width\":" + std::to_string(after.width()) + ",\"height\":" + std::to_string(after.height()) +
                       ",\"patches\":[";
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (i) json += ",";
        // Each patch's x and y are its top-left corner in the frame.
        json += "{\"x\":" + std::to_string(areas[i].left) + ",\"y\":" + std::to_string(areas[i].top) + ",\"png\":\"" +
                base64(pngOf(after, areas[i])) + "\"}";
    }
    return json + "]}";
}

}  // namespace console

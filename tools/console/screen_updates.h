// The screen as a stream of updates: what changed between two compositions of the PC's screen,
// as rectangles of PNG pictures, or one whole frame when that is cheaper.
#pragma once

#include "gdi/framebuffer.h"

#include <string>
#include <vector>

namespace console {

// The areas where AFTER differs from BEFORE: one per band of changed rows, bands close together
// joined. Empty when nothing changed; the whole screen when the sizes differ.
std::vector<RECT> changedAreas(const platform::gdi::Framebuffer& before, const platform::gdi::Framebuffer& after);

// The "screen" event's data for the change from BEFORE (null: the page has nothing yet) to
// AFTER: {"width":W,"height":H,"patches":[{"x":..,"y":..,"png":"<base64>"}...]}; empty when
// nothing changed.
std::string screenUpdate(const platform::gdi::Framebuffer* before, const platform::gdi::Framebuffer& after);

// Part AREA of FRAME as PNG bytes.
std::string pngOf(const platform::gdi::Framebuffer& frame, const RECT& area);
std::string base64(std::string_view bytes);

}  // namespace console

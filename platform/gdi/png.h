// Pictures to PNG files (screen shots).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "gdi/framebuffer.h"

namespace platform::gdi {

// Writes FRAME as an 8-bit RGB PNG file; throws std::runtime_error naming the file and the
// reason on failure, and leaves no partial file behind.
void writePng(const Framebuffer& frame, const std::filesystem::path& file);
// The same onto the open stream OUT, called NAME in errors.
void writePng(const Framebuffer& frame, std::FILE* out, const std::string& name);

}  // namespace platform::gdi

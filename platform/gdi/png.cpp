/*
 * Writes a framebuffer as an 8-bit RGB PNG through libpng, one row of three bytes per pixel at a
 * time. The path overload opens the file and passes the stream to the stream overload; on an
 * exception or a failed close it removes the file before the error goes on. Every failure is a
 * std::runtime_error naming the file, with the errno text where the C library gave one.
 */
#include "gdi/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform::gdi {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void fail(const std::string& name, const std::string& what) {
    throw std::runtime_error(name + ": " + what);
}

// Reads errno, so it must be called right after the failing call, before anything else can change
// it.
std::string reason() { return std::strerror(errno); }

}  // namespace

void writePng(const Framebuffer& frame, const std::filesystem::path& file) {
    const std::string name = file.string();
    File out(std::fopen(file.c_str(), "wb"));
    if (!out) fail(name, "cannot be created: " + reason());
    try {
        writePng(frame, out.get(), name);
    } catch (const std::exception&) {
        out.reset();
        std::filesystem::remove(file);
        throw;
    }
    if (std::fclose(out.release()) != 0) {
        // The reason is taken before remove, which may set errno itself.
        std::string why = reason();
        std::filesystem::remove(file);
        fail(name, "cannot be written: " + why);
    }
}

void writePng(const Framebuffer& frame, std::FILE* out, const std::string& name) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        fail(name, "PNG writer cannot be set up");
    }
    std::vector<png_byte> row(static_cast<std::size_t>(frame.width()) * 3);
    // libpng jumps back here on a write error; the writer is freed before the exception leaves.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fail(name, "cannot be written: " + reason());
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width()), static_cast<png_uint_32>(frame.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < frame.height(); ++y) {
        const COLORREF* pixels = frame.row(y);
        for (int x = 0; x < frame.width(); ++x) {
            row[3 * x] = GetRValue(pixels[x]);
            row[3 * x + 1] = GetGValue(pixels[x]);
            row[3 * x + 2] = GetBValue(pixels[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing reports write errors that buffering held back until now.
    if (std::fflush(out) != 0 || std::ferror(out)) fail(name, "cannot be written: " + reason());
}

}  // namespace platform::gdi

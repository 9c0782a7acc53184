/*
 * Turns a 256-colour page into a PNG and stores it under the next free number in a folder. The
 * picture is encoded in memory first, so a failed encoding creates no picture file. Failures come
 * back as an empty result, with the reason in the caller's string when saving.
 */
#include "platform/sdl/shots.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/colour.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace zr {

namespace {

void append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Passed explicitly because libpng would otherwise use its default flush, which takes the io
// pointer for a FILE, and here it is a vector.
void noflush(png_structp) {}

// The first taken number is followed by no gap search beyond this: a folder of 10,000 shots is
// full.
constexpr int MAXSHOTS = 9999;

}  // namespace

std::vector<uint8_t> pagepng(const uint8_t* page, const uint8_t* dac) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One test covers both failures, since info stays null when png could not be made.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // libpng reports its errors by a long jump; nothing here needs unwinding but the buffer.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append, noflush);
    png_set_IHDR(png, info, SCREENW, SCREENH, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    // Three bytes a colour: index 5 takes bytes 15, 16 and 17 of the table.
    for (int i = 0; i < 256; ++i)
        colours[i] = {dacto8(dac[3 * i]), dacto8(dac[3 * i + 1]), dacto8(dac[3 * i + 2])};
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    for (int y = 0; y < SCREENH; ++y) png_write_row(png, const_cast<png_bytep>(page + y * SCREENW));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string saveshot(const std::string& folder, const uint8_t* page, const uint8_t* dac,
                     std::string& error) {
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        error = "cannot make " + excerpt(folder) + ": " + std::strerror(errno);
        return {};
    }
    const std::vector<uint8_t> png = pagepng(page, dac);
    if (png.empty()) {
        error = "cannot encode the picture";
        return {};
    }
    for (int n = 1; n <= MAXSHOTS; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/shot-%04d.png", n);
        const std::string path = folder + name;
        struct stat st;
        // lstat does not follow links, so a dangling link counts as taken. Only ENOENT makes a
        // number free; other errors move on to the next.
        if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT) continue;
        if (!replacefile(path, png, &error)) return {};
        return path;
    }
    error = excerpt(folder) + " holds " + std::to_string(MAXSHOTS) + " shots already";
    return {};
}

}  // namespace zr

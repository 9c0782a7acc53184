// An animated GIF of 320x200 pages in memory, through giflib: one colour table for the whole
// animation (the game's 256 colours), so every frame is exact.
#pragma once

#include <cstdint>
#include <vector>

#include "display/vga.h"

namespace zr {

class GifOut {
public:
    // scale: pixels per page pixel each way; every: game frames per picture, for the delays.
    GifOut(int scale, const DACARRAY& colours, double every);
    ~GifOut();
    GifOut(const GifOut&) = delete;
    GifOut& operator=(const GifOut&) = delete;

    bool add(const uint8_t* page);
    // The whole file; empty when giflib failed.
    std::vector<uint8_t> finish();
    int frames() const { return frames_; }

private:
    void* gif_ = nullptr;  // GifFileType
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> line_;
    int scale_;
    double every_;
    int frames_ = 0;
    bool ok_ = true;
};

}  // namespace zr

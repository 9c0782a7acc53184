// An animated GIF of 320x200 pages, through giflib: one colour table for the whole animation (the
// game's 256 colours), so every frame is exact. The bytes go out to a sink as they are made: a
// GIF of a long battle is far larger than any memory should hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "display/vga.h"

namespace zr {

class GifOut {
public:
    // Takes the bytes made so far; false when they cannot be kept, which fails the GIF.
    using Sink = std::function<bool(const uint8_t* data, size_t size)>;

    // scale: pixels per page pixel each way; every: game frames per picture, for the delays.
    GifOut(int scale, const DACARRAY& colours, double every, Sink sink);
    ~GifOut();
    GifOut(const GifOut&) = delete;
    GifOut& operator=(const GifOut&) = delete;

    bool add(const uint8_t* page);
    // Ends the file; false when giflib or the sink failed, or no picture was added.
    bool finish();
    int frames() const { return frames_; }
    uint64_t bytes() const { return bytes_; }  // given to the sink so far

private:
    static int put(void* gif, const uint8_t* data, int n);
    void* gif_ = nullptr;  // GifFileType
    Sink sink_;
    uint64_t bytes_ = 0;
    std::vector<uint8_t> line_;
    int scale_;
    double every_;
    int frames_ = 0;
    bool ok_ = true;
};

}  // namespace zr

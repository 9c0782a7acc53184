/*
 * Encodes pages of colour indices as a looping GIF and streams the bytes to a sink. The
 * constructor writes the header, colour table and loop mark, each add writes one picture, and
 * finish closes the stream and gives the verdict. giflib sends its output through put, which finds
 * the object by UserData. Once ok_ is false it stays so, and both add and finish then return
 * false. No add may follow finish, which clears gif_.
 */
#include "gifout.h"

#include <gif_lib.h>

#include <cmath>
#include <cstring>

#include "platform/colour.h"
#include "platform/platform.h"

namespace zr {

namespace {

// The game shows 70.086 frames a second; GIF delays are in hundredths.
constexpr double FRAMESPERSECOND = 70.086;

}  // namespace

int GifOut::put(void* file, const uint8_t* data, int n) {
    auto* self = static_cast<GifOut*>(static_cast<GifFileType*>(file)->UserData);
    // A short count is giflib's write error.
    if (n <= 0 || !self->sink_(data, size_t(n))) return 0;
    self->bytes_ += uint64_t(n);
    return n;
}

GifOut::GifOut(int scale, const DACARRAY& colours, double every, Sink sink)
    : sink_(std::move(sink)), scale_(scale), every_(every) {
    int error = 0;
    GifFileType* gif = EGifOpen(
        this, [](GifFileType* f, const GifByteType* data, int n) { return put(f, data, n); },
        &error);
    gif_ = gif;
    if (!gif) {
        ok_ = false;
        return;
    }
    // Selects GIF89a, which the extensions need; it must precede the screen descriptor, which
    // writes the header.
    EGifSetGifVersion(gif, true);
    GifColorType table[256];
    for (int i = 0; i < 256; i++) {
        table[i].Red = dacto8(colours[i].RGB[0]);
        table[i].Green = dacto8(colours[i].RGB[1]);
        table[i].Blue = dacto8(colours[i].RGB[2]);
    }
    ColorMapObject* map = GifMakeMapObject(256, table);
    ok_ = map && EGifPutScreenDesc(gif, SCREENW * scale, SCREENH * scale, 8, 0, map) == GIF_OK;
    // giflib keeps its own copy of the map, so this one is freed whether or not the call
    // succeeded.
    GifFreeMapObject(map);
    // Played in a loop, forever.
    const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType loop[] = {1, 0, 0};
    ok_ = ok_ && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
          EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
          EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
          EGifPutExtensionTrailer(gif) == GIF_OK;
    line_.resize(size_t(SCREENW * scale));
}

// Closes a GIF that was never finished. Closing can still write, so whatever the sink refers to
// must outlive this object.
GifOut::~GifOut() {
    if (gif_) EGifCloseFile(static_cast<GifFileType*>(gif_), nullptr);
}

bool GifOut::add(const uint8_t* page) {
    auto* gif = static_cast<GifFileType*>(gif_);
    if (!ok_) return false;
    // Delays rounded on the running total, so that the animation keeps the game's speed.
    const auto at = [&](int k) { return long(std::lround(k * every_ * 100.0 / FRAMESPERSECOND)); };
    // With every = 1 the running totals round to 1, 3, 4, 6, giving delays of 1, 2, 1, 2
    // hundredths.
    const long delay = at(frames_ + 1) - at(frames_);
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    // The format stores the delay in 16 bits.
    gcb.DelayTime = int(delay > 65535 ? 65535 : delay);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    ok_ = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext) == GIF_OK &&
          EGifPutImageDesc(gif, 0, 0, SCREENW * scale_, SCREENH * scale_, false, nullptr) == GIF_OK;
    for (int y = 0; ok_ && y < SCREENH; y++) {
        const uint8_t* row = page + y * SCREENW;
        for (int x = 0; x < SCREENW; x++)
            std::memset(line_.data() + x * scale_, row[x], size_t(scale_));
        for (int k = 0; ok_ && k < scale_; k++)
            ok_ = EGifPutLine(gif, line_.data(), SCREENW * scale_) == GIF_OK;
    }
    if (ok_) frames_++;
    return ok_;
}

bool GifOut::finish() {
    int error = 0;
    const bool closed = gif_ && EGifCloseFile(static_cast<GifFileType*>(gif_), &error) == GIF_OK;
    // Cleared even after a failed close, so the destructor does not close it again.
    gif_ = nullptr;
    return ok_ && closed && frames_ > 0;
}

}  // namespace zr

// The status panel in the bars beside the picture, when the window is wider than 4:3: drawn by
// us in a small font of our own, never over the picture.
#pragma once

#include <cstdint>

#include "platform/status.h"

namespace zr {

// Which bar: the left one lists the cursors (or, in a battle, the men of each colour), the right
// one the keys of what is on screen.
enum class Bar : uint8_t { Left, Right };

// Glyph scale for bars of `barw` x `height` pixels: 1 or more, so that a line of text stays
// readable at 1080p and fits a narrow bar; 0 when the bar is too narrow to hold any.
int sidepanelscale(int barw, int height);

// Draws a bar of `width` x `height` ARGB pixels (`pitch` bytes a row) for `status`; `palette`
// gives the ARGB of each colour's men as the battle shows them.
void drawsidepanel(const Status& status, Bar bar, uint32_t* pixels, int width, int height,
                   int pitch, int scale, const uint32_t (&palette)[STATUSCOLOURS]);

// Where text goes: what the bars print, for tests (the same words in the same order).
constexpr int GLYPHW = 5, GLYPHH = 7;

}  // namespace zr

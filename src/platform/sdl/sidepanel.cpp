/*
 * Paints one bar beside the picture from a Status snapshot, straight into a 32-bit pixel buffer,
 * with a built-in 5x7 bitmap font. drawsidepanel() fills the bar with the background, then picks a
 * page by screen and side and hands it a fresh Writer. The Writer holds the pen position, which
 * moves right with text and down with lines, so the order of calls in a page is its layout.
 * Everything is drawn through fill(), which clips to the bar, so a page longer than the bar loses
 * its lower rows. Callers get the scale from sidepanelscale(); below 1 the bar stays blank.
 */
#include "platform/sdl/sidepanel.h"

#include <cstdio>
#include <cstring>

namespace zr {

namespace {

// clang-format off
// Characters 32..95, seven rows of five bits, the leftmost pixel in bit 4. Lower case prints as
// upper case.
constexpr uint8_t FONT[64][GLYPHH] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  //  
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},  // !
    {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00},  // "
    {0x0A, 0x1F, 0x0A, 0x0A, 0x0A, 0x1F, 0x0A},  // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04},  // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},  // %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D},  // &
    {0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00},  // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00},  // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x06, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},  // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02},  // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},  // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08},  // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},  // ?
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E},  // @
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},  // [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00},  // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},  // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00},  // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
};
// clang-format on

constexpr uint32_t BACKGROUND = 0xFF000000;
constexpr uint32_t TEXT = 0xFFC0C0C0;
constexpr uint32_t HEADING = 0xFFFFFFFF;
constexpr uint32_t WARNING = 0xFFFFD040;

// A column of wrapped text in a bar.
class Writer {
public:
    // `pitch` comes in bytes but pixels are addressed as 32-bit words, so it is kept divided by 4.
    // It may exceed the width when rows are padded.
    Writer(uint32_t* pixels, int width, int height, int pitch, int scale)
        : px_(pixels), w_(width), h_(height), pitch_(pitch / 4), s_(scale) {
        // Everything grows with the scale: at scale 2 the margin is 8 pixels and the first line
        // starts 16 pixels down.
        margin_ = 4 * s_;
        x_ = margin_;
        y_ = margin_ * 2;
    }

    // Words wrap at the bar's edge; a word longer than a line is cut.
    void text(const char* t, uint32_t colour) {
        // Each pass prints one word and the spaces after it. The pen stays where the text ends, so
        // several text() calls can build one line.
        while (*t) {
            const char* end = t;
            while (*end && *end != ' ') ++end;
            const int len = static_cast<int>(end - t);
            // Wraps only when something already stands on the line. Without that test, a word too
            // long for a whole line would first leave an empty line behind it.
            if (x_ > margin_ && x_ + len * advance() > w_ - margin_) newline();
            for (const char* c = t; c < end; ++c) glyph(*c, colour);
            t = end;
            while (*t == ' ') {
                // Spaces at the start of a line are dropped, so wrapped text stays flush with the
                // margin.
                if (x_ > margin_) x_ += advance();
                ++t;
            }
        }
    }
    void line(const char* t, uint32_t colour) {
        text(t, colour);
        newline();
    }
    void newline() {
        x_ = margin_;
        y_ += lineheight();
    }
    // Half a line of extra space. It leaves the column alone, so it belongs after a newline.
    void gap() { y_ += lineheight() / 2; }
    // A filled bar of `fraction` (0..1024) of the usable width, one line high.
    void meter(int fraction, uint32_t colour) {
        // The bar starts at the margin wherever the pen is, so call it at the start of a line.
        // With 224 usable pixels, a fraction of 512 fills 112.
        const int full = w_ - 2 * margin_;
        fill(margin_, y_, full * fraction / 1024, GLYPHH * s_, colour);
        y_ += lineheight();
    }
    // A block the size of one character, followed by one blank cell; the text after it shares its
    // line.
    void swatch(uint32_t colour) {
        fill(x_, y_, GLYPHW * s_, GLYPHH * s_, colour);
        x_ += advance() * 2;
    }

private:
    // One blank column between characters and three blank rows between lines: 6 by 10 pixels at
    // scale 1.
    int advance() const { return (GLYPHW + 1) * s_; }
    int lineheight() const { return (GLYPHH + 3) * s_; }

    void fill(int x, int y, int w, int h, uint32_t colour) {
        // Clips on all four sides, so callers may pass positions outside the bar.
        for (int j = y; j < y + h && j < h_; ++j)
            for (int i = x; i < x + w && i < w_; ++i)
                if (i >= 0 && j >= 0) px_[j * pitch_ + i] = colour;
    }

    void glyph(char c, uint32_t colour) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        // The font covers 32 to 95, so 'A' (65) is entry 33. Any other character, negative char
        // values included, prints as a question mark.
        const int index = c >= 32 && c < 96 ? c - 32 : '?' - 32;
        if (x_ + GLYPHW * s_ <= w_)
            for (int row = 0; row < GLYPHH; ++row)
                for (int col = 0; col < GLYPHW; ++col)
                    if (FONT[index][row] & (0x10 >> col))
                        fill(x_ + col * s_, y_ + row * s_, s_, s_, colour);
        // The pen moves on even when the glyph did not fit, so the rest of an overlong word is
        // left out too instead of piling up at the edge.
        x_ += advance();
    }

    uint32_t* px_;
    int w_, h_, pitch_, s_;
    int margin_, x_, y_;
};

void setupcursors(const Status& s, Writer& out, const uint32_t (&palette)[STATUSCOLOURS]) {
    out.line("Cursors", HEADING);
    out.gap();
    for (int i = 0; i < s.ncursors; ++i) {
        const StatusCursor& c = s.cursors[i];
        const uint32_t colour = palette[c.colour % STATUSCOLOURS];
        // Cursor numbers count from 1 and teams from 0: number 3, team 0 prints as "C" and "team
        // 1".
        char head[32];
        std::snprintf(head, sizeof head, "%c %s team %d", 'A' + c.number - 1, colourname(c.colour),
                      c.team + 1);
        out.swatch(colour);
        out.line(head, colour);
        // The computer's cursors go where it steers them; their keys do nothing then.
        if (const char* level = computerlevel(s.computer[c.colour % STATUSCOLOURS])) {
            out.text("computer, ", TEXT);
            out.text(level, TEXT);
        } else {
            const char* names[STATUSCONTROLS];
            controlnames(c, names);
            // Each name is its own word with a space after it, so the list can wrap between names.
            for (const char* n : names) out.text(n, TEXT), out.text(" ", TEXT);
        }
        out.newline();
        out.gap();
    }
}

void setupkeys(const Status& s, Writer& out) {
    out.line(panelname(s.panel), HEADING);
    out.gap();
    // A control number of 0 or more means a key is being waited for. The prompt then replaces the
    // usual key list, hence the early return.
    if (s.asking >= 0) {
        // Letters repeat after Z: cursor 1 is A, 26 is Z, 27 is A again.
        const char letter[2] = {static_cast<char>('A' + (s.askcursor - 1) % 26), '\0'};
        out.text("Press cursor ", TEXT);
        out.text(letter, TEXT);
        out.text("'s", TEXT);
        out.newline();
        out.text(controlname(s.asking), TEXT);
        out.text(" key", TEXT);
        out.newline();
        out.line("(any key will do)", TEXT);
        return;
    }
    out.line(panelkeys(s.panel), TEXT);
    out.line("Tab next panel", TEXT);
    out.gap();
    if (s.oneteam) {
        out.line("Enter and Escape need cursors in two team rows", WARNING);
    } else {
        out.line("Enter play", TEXT);
        out.line("Escape quit", TEXT);
    }
}

void battlemen(const Status& s, Writer& out, const uint32_t (&palette)[STATUSCOLOURS]) {
    out.line("Men", HEADING);
    out.gap();
    int64_t total = 0;
    // The sum of all colours is the full length of a meter, so it must be known before the first
    // row is drawn.
    for (int c = 0; c < STATUSCOLOURS; ++c) total += s.men[c] > 0 ? s.men[c] : 0;
    for (int c = 0; c < STATUSCOLOURS; ++c) {
        // A colour still fighting keeps its row with no men left, with an empty meter.
        if (!s.fighting[c] && s.men[c] == 0) continue;
        char line[40];
        const int n =
            std::snprintf(line, sizeof line, "%s %d", colourname(c), static_cast<int>(s.men[c]));
        // snprintf returns the length it wanted, which can exceed the buffer. The level is
        // appended only when the first part fitted, and is cut if too long.
        if (const char* level = computerlevel(s.computer[c]);
            level && n > 0 && size_t(n) < sizeof line)
            std::snprintf(line + n, sizeof line - size_t(n), " (%s)", level);
        out.line(line, palette[c]);
        // A share in 1024ths: 300 men of 1200 give 256, a quarter of the width. The test on the
        // total avoids dividing by zero.
        const int fraction =
            total > 0 && s.men[c] > 0 ? static_cast<int>(s.men[c] * 1024 / total) : 0;
        out.meter(fraction, palette[c]);
        out.gap();
    }
}

void battlekeys(const Status& s, Writer& out, const uint32_t (&palette)[STATUSCOLOURS]) {
    // A negative winner means there is none to announce.
    const int w = s.winner();
    if (w >= 0) {
        char line[48];
        std::snprintf(line, sizeof line, "%s has won", colourname(w));
        out.line(line, palette[w]);
        out.gap();
    }
    // A joined battle offers no set-up key, so the list ends here.
    if (s.joined) {
        out.line("Escape leaves", TEXT);
        return;
    }
    out.line("Enter set-up", TEXT);
    out.line("Escape quit", TEXT);
}

}  // namespace

int sidepanelscale(int barw, int height) {
    // About 18 characters across the bar, and glyphs no taller than a 40th of the window.
    const int byheight = height / 270;
    // At scale 1 this divisor is 112. A 240-pixel bar in a 1080-pixel window allows 2 by width and
    // 4 by height, and the smaller wins.
    const int bywidth = barw / ((GLYPHW + 1) * 18 + 4);
    int s = byheight < bywidth ? byheight : bywidth;
    // Either division can give 0. Scale 1 is still used from 76 pixels of width up; narrower bars
    // get 0.
    if (s < 1) s = barw >= (GLYPHW + 1) * 12 + 4 ? 1 : 0;
    return s;
}

void drawsidepanel(const Status& s, Bar bar, uint32_t* pixels, int width, int height, int pitch,
                   int scale, const uint32_t (&palette)[STATUSCOLOURS]) {
    // Clears the whole bar before any early return, so no text of an earlier screen remains, even
    // with nothing to print.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[y * (pitch / 4) + x] = BACKGROUND;
    if (scale < 1) return;
    Writer out(pixels, width, height, pitch, scale);
    switch (s.screen) {
        case StatusScreen::None:
            return;
        case StatusScreen::Setup:
            if (bar == Bar::Left)
                setupcursors(s, out, palette);
            else
                setupkeys(s, out);
            return;
        case StatusScreen::Battle:
            if (bar == Bar::Left)
                battlemen(s, out, palette);
            else
                battlekeys(s, out, palette);
            return;
    }
}

}  // namespace zr

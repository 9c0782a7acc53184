#include "menus/drawing.h"

#include <utility>

namespace zr {

// 27 glyphs of 6 rows of 3 pixels, 1 = ink; glyph n is the capital letter of cursor number n.
// clang-format off
const uint8_t graphletter[27 * 18] = {
    0, 0, 0,  0, 0, 0,  0, 0, 0,  0, 0, 0,  0, 0, 0,  0, 0, 0,  // blank
    0, 1, 0,  1, 0, 1,  1, 0, 1,  1, 1, 1,  1, 0, 1,  1, 0, 1,  // A
    1, 1, 0,  1, 0, 1,  1, 1, 0,  1, 0, 1,  1, 0, 1,  1, 1, 0,  // B
    0, 1, 0,  1, 0, 1,  1, 0, 0,  1, 0, 0,  1, 0, 1,  0, 1, 0,  // C
    1, 1, 0,  1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 1, 0,  // D
    1, 1, 1,  1, 0, 0,  1, 1, 0,  1, 0, 0,  1, 0, 0,  1, 1, 1,  // E
    1, 1, 1,  1, 0, 0,  1, 1, 0,  1, 0, 0,  1, 0, 0,  1, 0, 0,  // F
    0, 1, 1,  1, 0, 0,  1, 0, 0,  1, 0, 1,  1, 0, 1,  0, 1, 0,  // G
    1, 0, 1,  1, 0, 1,  1, 1, 1,  1, 0, 1,  1, 0, 1,  1, 0, 1,  // H
    1, 1, 1,  0, 1, 0,  0, 1, 0,  0, 1, 0,  0, 1, 0,  1, 1, 1,  // I
    0, 0, 1,  0, 0, 1,  0, 0, 1,  0, 0, 1,  1, 0, 1,  0, 1, 0,  // J
    1, 0, 1,  1, 0, 1,  1, 1, 0,  1, 0, 1,  1, 0, 1,  1, 0, 1,  // K
    1, 0, 0,  1, 0, 0,  1, 0, 0,  1, 0, 0,  1, 0, 0,  1, 1, 1,  // L
    1, 0, 1,  1, 1, 1,  1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 0, 1,  // M
    1, 0, 1,  1, 0, 1,  1, 1, 1,  1, 1, 1,  1, 0, 1,  1, 0, 1,  // N
    0, 1, 0,  1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 0, 1,  0, 1, 0,  // O
    1, 1, 0,  1, 0, 1,  1, 0, 1,  1, 1, 0,  1, 0, 0,  1, 0, 0,  // P
    0, 1, 0,  1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 1, 1,  0, 1, 1,  // Q
    1, 1, 0,  1, 0, 1,  1, 0, 1,  1, 1, 0,  1, 0, 1,  1, 0, 1,  // R
    0, 1, 1,  1, 0, 0,  0, 1, 0,  0, 0, 1,  0, 0, 1,  1, 1, 0,  // S
    1, 1, 1,  0, 1, 0,  0, 1, 0,  0, 1, 0,  0, 1, 0,  0, 1, 0,  // T
    1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 1, 1,  // U
    1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 0, 1,  0, 1, 0,  // V
    1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 0, 1,  1, 1, 1,  1, 0, 1,  // W
    1, 0, 1,  1, 0, 1,  0, 1, 0,  1, 0, 1,  1, 0, 1,  1, 0, 1,  // X
    1, 0, 1,  1, 0, 1,  0, 1, 0,  0, 1, 0,  0, 1, 0,  0, 1, 0,  // Y
    1, 1, 1,  0, 0, 1,  0, 1, 0,  0, 1, 0,  1, 0, 0,  1, 1, 1,  // Z
};
// clang-format on

namespace {

constexpr int16_t PREVIEWX1 = 159, PREVIEWY1 = 99, PREVIEWX2 = 318, PREVIEWY2 = 198;

struct Rect {
    int16_t x1, y1, x2, y2;
};

// In the order of MenuPanel; neighbours share their lines at x 158 and y 98.
constexpr Rect panels[4] = {
    {0, 0, 158, 98}, {158, 0, 319, 98}, {158, 98, 319, 199}, {0, 98, 158, 199}};

// In the order of KeyCrossBox.
constexpr Rect keycross[5] = {{53, 99, 105, 128},
                              {1, 128, 53, 157},
                              {53, 128, 105, 157},
                              {105, 128, 157, 157},
                              {53, 157, 105, 186}};

void drawrect(MenuDrawing& d, const Rect& r, uint8_t coul) { d.box(r.x1, r.y1, r.x2, r.y2, coul); }

}  // namespace

void MenuDrawing::box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t coul) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (int16_t x = x1; x <= x2; x++) {
        vga.setpix(x, y1, coul);
        vga.setpix(x, y2, coul);
    }
    for (int16_t y = y1; y <= y2; y++) {
        vga.setpix(x1, y, coul);
        vga.setpix(x2, y, coul);
    }
}

// Corners top-left first, unlike box: reversed corners draw nothing.
void MenuDrawing::fullbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t coul) {
    for (int16_t y = y1; y <= y2; y++)
        for (int16_t x = x1; x <= x2; x++) vga.setpix(x, y, coul);
}

void MenuDrawing::displetter(int16_t x, int16_t y, int16_t letter) {
    // The font has 27 glyphs; anything else shows as an empty cell rather than stray bytes.
    if (letter < 0 || letter > 26) letter = 0;
    // Fresh noise on every call, so a redrawn letter never looks exactly the same.
    for (int16_t r = 0; r < 10; r++)
        for (int16_t k = 0; k < 5; k++) vga.setpix(x + k, y + r, MENUNOISE + rng.random(3));
    const uint8_t* glyph = &graphletter[letter * 18];
    for (int16_t r = 0; r < 6; r++)
        for (int16_t k = 0; k < 3; k++)
            if (glyph[r * 3 + k] != 0) vga.setpix(x + 1 + k, y + 2 + r, MENUINK);
}

// The content byte of each square is the map picture's colour, so the preview shows the map
// in its own colours; Xmin and Ymin centre it in the 160x100 area.
void MenuDrawing::dispchoose(const BattleState& s) {
    for (int16_t y = 0; y < s.sizey; y++) {
        for (int16_t x = 0; x < s.sizex; x++) {
            uint8_t c = peekwhatis(x, y, s.sizex, s.bigtab) >> 8;
            if (s.resolution == 0) {
                vga.setpix(PREVIEWX1 + s.Xmin + x, PREVIEWY1 + s.Ymin + y, c);
            } else {
                int16_t px = PREVIEWX1 + 2 * (s.Xmin + x);
                int16_t py = PREVIEWY1 + 2 * (s.Ymin + y);
                vga.setpix(px, py, c);
                vga.setpix(px, py + 1, c);
                vga.setpix(px + 1, py + 1, c);
                vga.setpix(px + 1, py, c);
            }
        }
    }
}

void MenuDrawing::cleardispchoose() {
    fullbox(PREVIEWX1, PREVIEWY1, PREVIEWX2, PREVIEWY2, MENUBACK);
}

void MenuDrawing::panelbox(int16_t panel, uint8_t coul) { drawrect(*this, panels[panel], coul); }

void MenuDrawing::groupbox(int16_t r, int16_t g, uint8_t coul) {
    box(26 * g + 1, 13 * r + 19, 26 * g + 27, 13 * r + 32, coul);
}

// Groups are 2 pixels wider than their four places, hence the 2g.
void MenuDrawing::placebox(int16_t r, int16_t k, uint8_t coul) {
    int16_t g = k / 4;
    box(6 * k + 2 * g + 2, 13 * r + 20, 6 * k + 2 * g + 8, 13 * r + 31, coul);
}

void MenuDrawing::placeletter(int16_t r, int16_t k, int16_t letter) {
    displetter(6 * k + 2 * (k / 4) + 3, 13 * r + 21, letter);
}

namespace {

// The level's word, in cursor letters (1 = A).
struct LevelWord {
    int16_t length;
    int16_t letters[6];
};
constexpr LevelWord levelwords[COMPUTERLEVELS] = {
    {0, {}}, {4, {5, 1, 19, 25}}, {6, {14, 15, 18, 13, 1, 12}}, {4, {8, 1, 18, 4}}};

constexpr int16_t PEOPLETOP = 3, PEOPLEBOTTOM = 95;  // inside the columns' outlines
constexpr int16_t WORDSCALE = 2, WORDSTEP = 14;      // a glyph drawn twice as large, one a step

int16_t peoplecolumnx(int16_t k) { return static_cast<int16_t>(11 * k + 2 * (k / 6) + 183); }

}  // namespace

void MenuDrawing::peoplezerobox(uint8_t coul) { box(159, 1, 182, 97, coul); }

void MenuDrawing::peoplegroupbox(int16_t h, uint8_t coul) {
    box(68 * h + 182, 1, 68 * h + 250, 97, coul);
}

void MenuDrawing::peoplecolumnbox(int16_t k, uint8_t coul) {
    int16_t x = peoplecolumnx(k);
    box(x, 2, x + 11, 96, coul);
}

void MenuDrawing::peoplelevel(int16_t colour, ComputerLevel level) {
    const bool computer = level != ComputerLevel::Off;
    for (int16_t k = static_cast<int16_t>(2 * colour); k < 2 * colour + 2; k++) {
        const int16_t x = peoplecolumnx(k);
        for (int16_t y = PEOPLETOP; y <= PEOPLEBOTTOM; y++)
            for (int16_t i = x + 1; i <= x + 10; i++)
                vga.setpix(i, y, computer ? uint8_t(80 + 32 * colour + rng.random(16)) : MENUBACK);
    }
    if (!computer) return;
    // The word down the first column, dark on the colour, in the middle of its height.
    const LevelWord& w = levelwords[static_cast<int>(level) & 3];
    const int16_t x = static_cast<int16_t>(peoplecolumnx(static_cast<int16_t>(2 * colour)) + 3);
    int16_t y = static_cast<int16_t>(
        PEOPLETOP + (PEOPLEBOTTOM - PEOPLETOP + 1 - (w.length * WORDSTEP - 2)) / 2);
    for (int16_t n = 0; n < w.length; n++, y += WORDSTEP) {
        const uint8_t* glyph = &graphletter[w.letters[n] * 18];
        for (int16_t r = 0; r < 6 * WORDSCALE; r++)
            for (int16_t c = 0; c < 3 * WORDSCALE; c++)
                if (glyph[(r / WORDSCALE) * 3 + c / WORDSCALE] != 0)
                    vga.setpix(x + c, y + r, MENUBACK);
    }
}

void MenuDrawing::peoplelevels(const ComputerChoice& choice) {
    for (int16_t colour = 0; colour < 6; colour++)
        if (choice.level[colour] != ComputerLevel::Off) peoplelevel(colour, choice.level[colour]);
}

void MenuDrawing::keyletterbox(int16_t k, uint8_t coul) {
    box(6 * k + 1, 187, 6 * k + 7, 198, coul);
}

void MenuDrawing::keyletter(int16_t k) { displetter(6 * k + 2, 188, k + 1); }

void MenuDrawing::keycrossbox(int16_t which, uint8_t coul) {
    drawrect(*this, keycross[which], coul);
}

}  // namespace zr

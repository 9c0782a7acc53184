/*
 * Turns a snapshot of the game's state into the window title and into names for keys, colours,
 * panels and controls. statustitle() does the main work: it appends pieces to the caller's buffer
 * through Line, words them by screen from the name functions, and ends a set-up or battle title
 * with the pads that steer cursors. A network line goes in front, and the same function then runs
 * again on a copy without it. No state is kept between calls, and values outside a name table give
 * "?" rather than a read past its end.
 */
#include "platform/status.h"

#include <cstdio>
#include <cstring>

#include "platform/pads.h"

namespace zr {

namespace {

// clang-format off
// Set-1 make codes 0..88 as a US keyboard labels them; the grey keys (arrows, Insert...) share
// their codes with the keypad and are named by what players use most.
constexpr const char* KEYNAMES[89] = {
    "?", "Esc", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Bksp", "Tab",
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "Enter", "Ctrl", "A", "S",
    "D", "F", "G", "H", "J", "K", "L", ";", "'", "`", "LShift", "\\", "Z", "X", "C", "V",
    "B", "N", "M", ",", ".", "/", "RShift", "KP*", "Alt", "Space", "Caps", "F1", "F2", "F3",
    "F4", "F5", "F6", "F7", "F8", "F9", "F10", "Num", "Scroll", "Home", "Up", "PgUp", "KP-",
    "Left", "KP5", "Right", "KP+", "End", "Down", "PgDn", "Ins", "Del", "?", "?", "<", "F11",
    "F12",
};
// clang-format on

constexpr const char* COLOURNAMES[STATUSCOLOURS] = {"red",    "green",   "blue",
                                                    "yellow", "magenta", "cyan"};

// Appends to a bounded, always terminated buffer.
struct Line {
    // The caller's buffer, written in place and not owned here.
    char* out;
    size_t size;
    size_t len = 0;

    // Text that does not fit is cut off: one byte stays reserved for the terminator, so a size of
    // 8 holds 7 characters. Once the buffer is full, further calls change nothing.
    void add(const char* s) {
        while (*s && len + 1 < size) out[len++] = *s++;
        out[len] = '\0';
    }
    void number(int32_t n) {
        // Room enough for the longest value, "-2147483648": 11 characters and the terminator.
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", static_cast<int>(n));
        add(digits);
    }
};

// Whether the cursor has a control on the pad.
bool onpad(const StatusCursor& c, int pad) {
    // One match settles it; codes that padofcode does not place on a pad are passed over.
    for (const uint8_t key : c.keys)
        if (const auto code = padofcode(key); code && code->pad == pad) return true;
    return false;
}

// Which pad steers which cursor, after the rest of the title: " - Pad1 A, Pad2 B C" for each pad
// that has a control of a cursor in play, its cursors in letter order. Nothing when no cursor
// uses a pad.
void addpads(Line& line, const Status& s) {
    // Lives across all pads: the first pad written opens with " - Pad", the later ones with ",
    // Pad".
    bool first = true;
    for (int pad = 0; pad < MAXPADS; ++pad) {
        bool named = false;
        // Walks the cursor numbers, not the array, so the letters come out sorted however the
        // cursors are stored: numbers 3 and 1 on the first pad give " - Pad1 A C".
        for (int n = 1; n <= STATUSCURSORS; ++n) {
            bool steers = false;
            for (int i = 0; i < s.ncursors; ++i)
                steers = steers || (s.cursors[i].number == n && onpad(s.cursors[i], pad));
            if (!steers) continue;
            // The pad is named only once a cursor is found for it, so a pad without one leaves no
            // text.
            if (!named) {
                line.add(first ? " - Pad" : ", Pad");
                // Pads count from 0 in the code and from 1 in the title.
                line.number(pad + 1);
                first = false;
                named = true;
            }
            // Cursor 3 becomes 'A' + 3 - 1, "C", after a space that parts it from what precedes.
            const char letter[3] = {' ', static_cast<char>('A' + n - 1), '\0'};
            line.add(letter);
        }
    }
}

}  // namespace

// Looks for a single colour with men left: {0, 12, 0, 0, 0, 0} gives 1. Two colours with men give
// -1, and so does a battle with none at all.
int Status::winner() const {
    int found = -1;
    for (int c = 0; c < STATUSCOLOURS; ++c) {
        if (men[c] <= 0) continue;
        if (found >= 0) return -1;
        found = c;
    }
    return found;
}

bool operator==(const Status& a, const Status& b) {
    // The cursor counts must match before the loop below uses a's count to index both arrays.
    if (a.screen != b.screen || a.panel != b.panel || a.oneteam != b.oneteam ||
        a.joined != b.joined || a.asking != b.asking || a.askcursor != b.askcursor ||
        a.ncursors != b.ncursors)
        return false;
    // Just the cursors in play are compared; what lies in the array beyond ncursors makes no
    // difference.
    for (int i = 0; i < a.ncursors; ++i) {
        const StatusCursor &x = a.cursors[i], &y = b.cursors[i];
        if (x.number != y.number || x.colour != y.colour || x.team != y.team ||
            std::memcmp(x.keys, y.keys, sizeof x.keys) != 0)
            return false;
    }
    // The network line is compared as text, up to its terminator, so bytes left behind it by a
    // longer line do not count as a change.
    return std::memcmp(a.men, b.men, sizeof a.men) == 0 &&
           std::memcmp(a.fighting, b.fighting, sizeof a.fighting) == 0 &&
           std::memcmp(a.computer, b.computer, sizeof a.computer) == 0 &&
           std::strncmp(a.net, b.net, sizeof a.net) == 0;
}

// The last entry is 88, "F12"; a scan byte can reach 255, hence the check.
const char* keyname(uint8_t scan) { return scan < 89 ? KEYNAMES[scan] : "?"; }

const char* colourname(int colour) {
    return colour >= 0 && colour < STATUSCOLOURS ? COLOURNAMES[colour] : "?";
}

// Level 0 gives null, not a word, so that a caller can test the result to tell people from the
// computer.
const char* computerlevel(uint8_t level) {
    static constexpr const char* names[4] = {nullptr, "easy", "normal", "hard"};
    return level < 4 ? names[level] : "?";
}

// The pad's name is tried first; a null from padcontrolname means the code is looked up as a
// keyboard key.
void controlnames(const StatusCursor& cursor, const char* (&names)[STATUSCONTROLS]) {
    for (int i = 0; i < STATUSCONTROLS; ++i) {
        const char* pad = padcontrolname(cursor.keys[i]);
        names[i] = pad ? pad : keyname(cursor.keys[i]);
    }
}

const char* panelname(StatusPanel panel) {
    switch (panel) {
        case StatusPanel::Cursors:
            return "Cursors";
        case StatusPanel::People:
            return "People";
        case StatusPanel::Map:
            return "Map";
        case StatusPanel::Keys:
            return "Keys";
    }
    // Reached only with a value that is none of the panels above.
    return "?";
}

const char* panelkeys(StatusPanel panel) {
    switch (panel) {
        case StatusPanel::Cursors:
            return "arrows move, A-Z place, Space clears";
        case StatusPanel::People:
            return "arrows move, Space people or computer";
        case StatusPanel::Map:
            return "Up/Right next map, Down/Left previous, Space first";
        case StatusPanel::Keys:
            return "arrows or A-Z choose a cursor, Space defines its keys";
    }
    return "";
}

const char* controlname(int control) {
    static constexpr const char* names[STATUSCONTROLS] = {"up", "right", "down", "left", "centre"};
    return control >= 0 && control < STATUSCONTROLS ? names[control] : "?";
}

void statustitle(const Status& s, char* out, size_t size) {
    Line line{out, size};
    if (size > 0) out[0] = '\0';
    // A network game says how the session stands first; the rest of the line is as ever.
    char net[sizeof s.net + 1] = {};
    // The copy is one byte longer than the field and starts zeroed, so it is terminated even when
    // the field is full to its last byte.
    std::memcpy(net, s.net, sizeof s.net);
    if (net[0] != '\0') {
        line.add("zr - ");
        line.add(net);
        // With no screen to describe, the network line is the whole title.
        if (s.screen == StatusScreen::None) return;
        line.add(" - ");
        // The second part is built straight into what remains of the same buffer, right after the
        // text so far.
        Line rest{out + line.len, size - line.len};
        // Goes one level deep: the copy has an empty network line, so the inner call takes the
        // plain path below.
        statustitle(
            [&] {
                Status plain = s;
                plain.net[0] = '\0';
                return plain;
            }(),
            rest.out, rest.size);
        // The rest without its own "zr - ".
        const size_t skip = std::strlen("zr - ");
        // The text moves left over itself, hence memmove, and the added 1 carries the terminator
        // along. A network line "Host" and a win by red read "zr - Host - red has won with 12 men"
        // and so on, with a single "zr - ".
        if (std::strncmp(rest.out, "zr - ", skip) == 0)
            std::memmove(rest.out, rest.out + skip, std::strlen(rest.out + skip) + 1);
        return;
    }
    switch (s.screen) {
        case StatusScreen::None:
            line.add("zr");
            return;
        case StatusScreen::Setup:
            line.add("zr - ");
            line.add(panelname(s.panel));
            line.add(": ");
            // While a definition waits, every key is taken as the cursor's: the panel's own
            // keys, Tab, Enter and Escape do nothing then.
            if (s.asking >= 0) {
                // askcursor counts from 1: 3 gives (3 - 1) % 26 = 2, the letter C.
                const char letter[2] = {static_cast<char>('A' + (s.askcursor - 1) % 26), '\0'};
                line.add("press cursor ");
                line.add(letter);
                line.add("'s ");
                line.add(controlname(s.asking));
                line.add(" key (any key will do)");
                addpads(line, s);
                return;
            }
            line.add(panelkeys(s.panel));
            line.add(", Tab next panel");
            // Names Enter and Escape as keys only when they work.
            if (s.oneteam) {
                line.add("; Enter and Escape need cursors in two team rows");
            } else {
                line.add(", Enter play, Escape quit");
            }
            addpads(line, s);
            return;
        case StatusScreen::Battle: {
            line.add("zr - ");
            const int w = s.winner();
            // A winner replaces the list of colours; while two or more still have men, or none
            // has, the list is shown.
            if (w >= 0) {
                line.add(colourname(w));
                line.add(" has won with ");
                line.number(s.men[w]);
                line.add(" men");
            } else {
                bool first = true;
                for (int c = 0; c < STATUSCOLOURS; ++c) {
                    // A colour with cursors stays listed after its last man is gone, as in "red 5,
                    // green 0, blue 7"; one with neither cursors nor men is left out.
                    if (!s.fighting[c] && s.men[c] == 0) continue;
                    if (!first) line.add(", ");
                    first = false;
                    line.add(colourname(c));
                    line.add(" ");
                    line.number(s.men[c]);
                    // Null stands for people, who get no bracket; a computer's colour reads like
                    // "blue 7 (hard)".
                    if (const char* level = computerlevel(s.computer[c])) {
                        line.add(" (");
                        line.add(level);
                        line.add(")");
                    }
                }
            }
            // The host alone brings everyone back to the set-up.
            line.add(s.joined ? " - Escape leaves" : " - Enter set-up, Escape quit");
            addpads(line, s);
            return;
        }
    }
}

}  // namespace zr

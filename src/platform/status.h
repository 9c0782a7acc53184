// How the game stands, for what the window shows around the picture (its title, the side
// panel): the set-up panel that has the keyboard and its keys, the cursors in play and their
// controls, the men of each colour in a battle. The 320x200 picture itself never shows it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zr {

constexpr int STATUSCOLOURS = 6;
constexpr int STATUSCURSORS = 26;
constexpr int STATUSCONTROLS = 5;  // up, right, down, left, centre

enum class StatusScreen : uint8_t { None, Setup, Battle };
// The set-up panels in the order Tab passes the keyboard on.
enum class StatusPanel : uint8_t { Cursors, People, Map, Keys };

struct StatusCursor {
    uint8_t number = 0;  // 1..26: A..Z
    uint8_t colour = 0;  // 0..5
    uint8_t team = 0;    // 0..5
    uint8_t keys[STATUSCONTROLS] =
        {};  // set-1 make codes, in the order up, right, down, left, centre
};

struct Status {
    StatusScreen screen = StatusScreen::None;
    StatusPanel panel = StatusPanel::Cursors;
    // Every cursor stands in one team row (or none is placed): Enter and Escape do nothing.
    bool oneteam = false;
    // The keys panel defining cursor `askcursor`'s keys (1..26: A..Z): the control whose key it
    // waits for, 0..4 in the order up, right, down, left, centre; -1 when it is not.
    int8_t asking = -1;
    uint8_t askcursor = 0;
    uint8_t ncursors = 0;
    StatusCursor cursors[STATUSCURSORS];
    // In a battle: the men of each colour, and which colours have cursors in it.
    int32_t men[STATUSCOLOURS] = {};
    bool fighting[STATUSCOLOURS] = {};
    uint8_t computer[STATUSCOLOURS] = {};  // 0: people; else the computer's level 1..3
    // A machine joined to a network game's host: its Enter does nothing, its Escape leaves.
    bool joined = false;
    // A network game's line (the session, round trip, delay, who left); empty otherwise.
    char net[128] = {};

    // The colour that holds every man in the battle, or -1.
    int winner() const;
};

bool operator==(const Status& a, const Status& b);

// Fills a status on demand; the game's flow provides one and keeps it current.
class StatusSource {
public:
    virtual ~StatusSource() = default;
    virtual void fill(Status& status) const = 0;
};

// Names for people. A set-1 make code ("Up", "A", "F11", "KP5"), or "?" for an unknown code.
const char* keyname(uint8_t scan);
const char* colourname(int colour);  // "red".."cyan", in the coloured band's order
// Who steers a colour, for a colour the computer steers: "easy", "normal" or "hard"; null for
// people.
const char* computerlevel(uint8_t level);
// What each of a cursor's controls is, for people: a key's name, or a pad's control ("Pad1Up").
// One name per control in the order up, right, down, left, centre.
void controlnames(const StatusCursor& cursor, const char* (&names)[STATUSCONTROLS]);
// The line for the window's title; `out` holds `size` bytes and is always terminated.
void statustitle(const Status& status, char* out, size_t size);
// The keys of the active set-up panel, for people ("arrows move, A-Z place, ...").
const char* panelkeys(StatusPanel panel);
// The control a key definition waits for: "up", "right", "down", "left", "centre".
const char* controlname(int control);
const char* panelname(StatusPanel panel);

}  // namespace zr

// Gamepads as keys. Each of up to four pads reaches the game as five set-1 codes that no ordinary
// PC keyboard sends (the table is in docs/pads.md), so battles, the key panel, the settings file
// and recordings treat a pad like any keyboard. Outside scan mode a pad also types the strokes the
// menus read: arrows, Space, Tab and Enter. Both backends feed this unit with their own events;
// it knows nothing of SDL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

constexpr int MAXPADS = 4;

// A pad's five keys, in the order the key panel asks for a cursor's keys.
enum PadKey : uint8_t { PADUP, PADRIGHT, PADDOWN, PADLEFT, PADFIRE, PADKEYS };

// The set-1 code of key `key` of pad `pad` (0..3).
uint8_t padcode(int pad, PadKey key);
// Which pad and key a code stands for; nothing for the keyboard's own codes.
struct PadCode {
    int pad;
    PadKey key;
};
std::optional<PadCode> padofcode(uint8_t code);
// "up", "right", "down", "left", "fire".
const char* padkeyname(PadKey key);
// A pad's code for people, in the style of the keys' names: "Pad1Up", "Pad1Right", "Pad1Down",
// "Pad1Left", "Pad1A" (pads counted from 1, the fifth key named by its button); nullptr for a
// code of the keyboard.
const char* padcontrolname(uint8_t code);

// The buttons of a game controller, numbered and named as SDL's game controller layer numbers and
// names them, so that a backend's button number and a script's button name mean the same button.
enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpUp,
    DpDown,
    DpLeft,
    DpRight,
    Misc1,
    Paddle1,
    Paddle2,
    Paddle3,
    Paddle4,
    Touchpad,
    Count
};
constexpr int PADBUTTONS = static_cast<int>(PadButton::Count);
const char* padbuttonname(PadButton b);
std::optional<PadButton> parsepadbutton(std::string_view name);

// A stick inside this distance of its centre points nowhere: worn sticks rest a little off it.
constexpr int STICKDEADZONE = 8000;
// The directions a left stick at (x, y) points to (-32768..32767 each, y positive downwards), as
// bits 1 << PADUP, 1 << PADRIGHT, 1 << PADDOWN, 1 << PADLEFT. Outside the dead zone the circle is
// cut into eight equal sectors: the four straight directions and the four diagonals, which give
// two bits.
uint8_t stickdirections(int x, int y);

// Where a pad's keys and strokes go: the backend's scan handler and console queue.
class PadSink {
public:
    virtual ~PadSink() = default;
    // Whether the game is in scan mode (a battle or a key capture).
    virtual bool padscanning() const = 0;
    // A make or break byte in scan mode.
    virtual void padscan(uint8_t byte) = 0;
    // A console code outside scan mode.
    virtual void padstroke(int code) = 0;
};

// The pads in their places. Each place keeps the identity of the pad that had it, so that a pad
// unplugged and plugged again (a loose cable, a flat battery) comes back to its place and keeps
// its cursor. Only plugging allocates; buttons and sticks do not.
class Pads {
public:
    // A pad arrives: the place a pad of this identity had before, else a place no pad had yet,
    // else the first free place. -1 when all four are taken.
    int plug(std::string_view identity);
    // A pad at place `pad` exactly (the scripts name their pads); false for a place out of range.
    // Nothing changes for a place that is already plugged.
    bool plugat(int pad, std::string_view identity);
    // The pad goes: whatever it held goes up.
    void unplug(int pad, PadSink& sink);
    bool plugged(int pad) const { return valid(pad) && places_[pad].plugged; }

    void button(int pad, PadButton b, bool down, PadSink& sink);
    void stick(int pad, int x, int y, PadSink& sink);

private:
    struct Place {
        std::string identity;
        bool plugged = false;
        bool buttons[PADBUTTONS] = {};
        int x = 0, y = 0;
        uint8_t held = 0;  // the five keys as last passed on, bit k for key k
    };
    static bool valid(int pad) { return pad >= 0 && pad < MAXPADS; }
    // Passes on the keys whose state changed since they were last passed on.
    void update(int pad, PadSink& sink);

    Place places_[MAXPADS];
};

// A pad command of the scripts (and of the test pads of the SDL backend): `plug N`, `unplug N`,
// `pad N BUTTON down|up`, `padtap N BUTTON`, `stick N X Y`.
// Small, because a script holds one in each of its steps (up to a million).
struct PadCommand {
    enum Kind : uint8_t { Plug, Unplug, Down, Up, Tap, Stick } kind = Plug;
    int8_t pad = 0;
    PadButton button = PadButton::A;
    int16_t x = 0, y = 0;  // the stick, -32768..32767 each
};
bool ispadcommand(std::string_view command);
// The words of one line, the command first; nothing, with a message in `error`, when they are not
// a pad command that can be carried out.
std::optional<PadCommand> parsepadcommand(const std::vector<std::string>& words,
                                          std::string* error);
// Carries out a command (a tap as its press and release at once); a pad named by a command is
// plugged first if it was not, with the identity "script pad N".
void runpadcommand(Pads& pads, const PadCommand& c, PadSink& sink);

}  // namespace zr

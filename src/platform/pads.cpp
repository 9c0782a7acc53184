/*
 * Turns button and stick changes into five key bits per pad, and changes of those bits into scan
 * bytes or menu strokes for a PadSink. button(), stick() and unplug() record the raw state in the
 * pad's Place and then call update(), which works out the wanted bits, compares them with `held`
 * and passes on the differences. What a difference becomes depends on padscanning() at that
 * moment. Script words come in through parsepadcommand(), which checks them, and runpadcommand(),
 * which calls the same methods of Pads as a backend does.
 */
#include "platform/pads.h"

#include <charconv>
#include <cstdlib>

#include "platform/console.h"

namespace zr {

namespace {

// Codes the PC keyboard leaves alone in scan mode: not the keys of a 101/102/104/105-key board,
// not 60h and 61h (the E0h and E1h prefixes read as their break bytes), not the Windows and power
// keys (5Bh..5Fh after E0h), not the international keys the SDL backend sends (59h, 70h, 73h, 79h,
// 7Bh, 7Dh). The table is documented in docs/pads.md; changing it breaks players' settings.
constexpr uint8_t PADCODES[MAXPADS][PADKEYS] = {
    {0x62, 0x63, 0x64, 0x65, 0x66},
    {0x67, 0x68, 0x69, 0x6A, 0x6B},
    {0x6C, 0x6D, 0x6E, 0x6F, 0x71},
    {0x72, 0x74, 0x75, 0x76, 0x77},
};

constexpr const char* KEYNAMES[PADKEYS] = {"up", "right", "down", "left", "fire"};

// SDL's names for its game controller buttons.
constexpr const char* BUTTONNAMES[PADBUTTONS] = {"a",
                                                 "b",
                                                 "x",
                                                 "y",
                                                 "back",
                                                 "guide",
                                                 "start",
                                                 "leftstick",
                                                 "rightstick",
                                                 "leftshoulder",
                                                 "rightshoulder",
                                                 "dpup",
                                                 "dpdown",
                                                 "dpleft",
                                                 "dpright",
                                                 "misc1",
                                                 "paddle1",
                                                 "paddle2",
                                                 "paddle3",
                                                 "paddle4",
                                                 "touchpad"};

// The keys a d-pad button stands for.
std::optional<PadKey> dpadkey(PadButton b) {
    switch (b) {
        case PadButton::DpUp:
            return PADUP;
        case PadButton::DpRight:
            return PADRIGHT;
        case PadButton::DpDown:
            return PADDOWN;
        case PadButton::DpLeft:
            return PADLEFT;
        default:
            return std::nullopt;
    }
}

// The console code of a button in the menus; 0 for a button the menus do not read.
int menustroke(PadButton b) {
    // The d-pad is absent here because update() sends the arrows; listing it too would move a menu
    // twice.
    switch (b) {
        case PadButton::A:
            return KEYSPACE;
        case PadButton::B:
        case PadButton::LeftShoulder:
        case PadButton::RightShoulder:
            return KEYTAB;
        case PadButton::Start:
            return KEYENTER;
        default:
            return 0;
    }
}

// Indexed by PadKey from PADUP to PADLEFT; there is no entry for PADFIRE, so update() rules that
// key out first.
constexpr int MENUARROWS[4] = {SCANUP, SCANRIGHT, SCANDOWN, SCANLEFT};

// A whole number within [low, high], which fits the field it goes to.
template <typename T>
bool parseint(const std::string& s, int low, int high, T* out) {
    int v = 0;
    const char* last = s.data() + s.size();
    const auto [end, err] = std::from_chars(s.data(), last, v);
    // `end != last` refuses trailing text such as "12x", and a number too large for int sets
    // `err`. The range is tested before the cast, so 40000 is refused for an int16_t rather than
    // wrapped.
    if (err != std::errc() || end != last || s.empty() || v < low || v > high) return false;
    *out = T(v);
    return true;
}

}  // namespace

// Nothing is checked here: `pad` must be 0..3 and `key` below PADKEYS.
uint8_t padcode(int pad, PadKey key) { return PADCODES[pad][key]; }

// No code appears twice in the table, so the first match is the only one: 0x69 gives pad 1,
// PADDOWN. A break byte, with bit 80h set, matches nothing.
std::optional<PadCode> padofcode(uint8_t code) {
    for (int p = 0; p < MAXPADS; ++p)
        for (int k = 0; k < PADKEYS; ++k)
            if (PADCODES[p][k] == code) return PadCode{p, static_cast<PadKey>(k)};
    return std::nullopt;
}

const char* padkeyname(PadKey key) { return key < PADKEYS ? KEYNAMES[key] : ""; }

const char* padcontrolname(uint8_t code) {
    static constexpr const char* NAMES[MAXPADS][PADKEYS] = {
        {"Pad1Up", "Pad1Right", "Pad1Down", "Pad1Left", "Pad1A"},
        {"Pad2Up", "Pad2Right", "Pad2Down", "Pad2Left", "Pad2A"},
        {"Pad3Up", "Pad3Right", "Pad3Down", "Pad3Left", "Pad3A"},
        {"Pad4Up", "Pad4Right", "Pad4Down", "Pad4Left", "Pad4A"},
    };
    // NAMES has the layout of PADCODES, so one pair of indexes serves both: 0x71 is found at pad
    // 2, key 4, and reads "Pad3A".
    const auto c = padofcode(code);
    return c ? NAMES[c->pad][c->key] : nullptr;
}

const char* padbuttonname(PadButton b) {
    const int i = static_cast<int>(b);
    return i < PADBUTTONS ? BUTTONNAMES[i] : "";
}

std::optional<PadButton> parsepadbutton(std::string_view name) {
    for (int i = 0; i < PADBUTTONS; ++i)
        if (name == BUTTONNAMES[i]) return static_cast<PadButton>(i);
    return std::nullopt;
}

uint8_t stickdirections(int x, int y) {
    // 64 bits are needed: with both axes at -32768 the sum of squares is 2147483648, one more than
    // a 32-bit int holds.
    const int64_t ax = std::llabs(x), ay = std::llabs(y);
    if (ax * ax + ay * ay <= int64_t{STICKDEADZONE} * STICKDEADZONE) return 0;
    // A direction counts within 67.5 degrees of its axis: tan(22.5 degrees) = 0.41421.
    const bool horizontal = ax * 100000 > ay * 41421;
    // At (20000, 5000) only the horizontal test holds, giving right; at (20000, 10000) 1000000000
    // exceeds 828420000 as well, giving right and down. Outside the dead zone at least one test
    // holds.
    const bool vertical = ay * 100000 > ax * 41421;
    uint8_t bits = 0;
    if (horizontal) bits |= static_cast<uint8_t>(1 << (x > 0 ? PADRIGHT : PADLEFT));
    if (vertical) bits |= static_cast<uint8_t>(1 << (y > 0 ? PADDOWN : PADUP));
    return bits;
}

// Each pass runs only if the one before found nothing. A second pad with the identity of one still
// plugged skips that place and gets another. The last pass takes over a place remembered for an
// absent pad, whose identity is then forgotten.
int Pads::plug(std::string_view identity) {
    int chosen = -1;
    for (int p = 0; p < MAXPADS && chosen < 0; ++p)
        if (!places_[p].plugged && places_[p].identity == identity) chosen = p;
    for (int p = 0; p < MAXPADS && chosen < 0; ++p)
        if (!places_[p].plugged && places_[p].identity.empty()) chosen = p;
    for (int p = 0; p < MAXPADS && chosen < 0; ++p)
        if (!places_[p].plugged) chosen = p;
    if (chosen >= 0) plugat(chosen, identity);
    return chosen;
}

bool Pads::plugat(int pad, std::string_view identity) {
    if (!valid(pad)) return false;
    Place& place = places_[pad];
    if (place.plugged) return true;
    // A fresh Place drops the buttons, stick and `held` of the previous pad, so the new one starts
    // with no key down.
    place = Place{};
    place.identity = identity;
    place.plugged = true;
    return true;
}

void Pads::unplug(int pad, PadSink& sink) {
    if (!plugged(pad)) return;
    Place& place = places_[pad];
    // Buttons and stick are cleared before update(), so that it wants no keys and releases all
    // those still held. The identity stays, for plug() to find.
    for (bool& b : place.buttons) b = false;
    place.x = place.y = 0;
    update(pad, sink);
    place.plugged = false;
}

void Pads::button(int pad, PadButton b, bool down, PadSink& sink) {
    const int i = static_cast<int>(b);
    if (!plugged(pad) || i >= PADBUTTONS) return;
    Place& place = places_[pad];
    // A repeated report of the same state ends here, so a held button types its menu stroke once.
    if (place.buttons[i] == down) return;
    place.buttons[i] = down;
    if (down && !sink.padscanning()) {
        if (int code = menustroke(b)) sink.padstroke(code);
    }
    update(pad, sink);
}

void Pads::stick(int pad, int x, int y, PadSink& sink) {
    if (!plugged(pad)) return;
    places_[pad].x = x;
    places_[pad].y = y;
    update(pad, sink);
}

void Pads::update(int pad, PadSink& sink) {
    Place& place = places_[pad];
    // Stick and d-pad are merged into one set of bits, so letting go of d-pad left while the stick
    // still points left releases nothing.
    uint8_t want = stickdirections(place.x, place.y);
    for (int i = 0; i < PADBUTTONS; ++i) {
        if (!place.buttons[i]) continue;
        if (const auto k = dpadkey(static_cast<PadButton>(i))) want |= uint8_t(1 << *k);
    }
    if (place.buttons[static_cast<int>(PadButton::A)]) want |= uint8_t(1 << PADFIRE);
    // Asked once, so that all changes of this call go the same way.
    const bool scanning = sink.padscanning();
    for (int k = 0; k < PADKEYS; ++k) {
        const bool now = (want >> k) & 1, before = (place.held >> k) & 1;
        if (now == before) continue;
        const uint8_t code = PADCODES[pad][k];
        if (scanning) {
            // The break byte is the make code with bit 80h set: 0x62 goes down, 0xE2 comes up.
            sink.padscan(now ? code : static_cast<uint8_t>(code | 0x80));
        } else if (now && k != PADFIRE) {
            // The menus move on a direction's arrival, as on one press of an arrow key.
            sink.padstroke(0);
            // The 0 before it announces an extended key, so the two strokes must stay together and
            // in this order.
            sink.padstroke(MENUARROWS[k]);
        }
    }
    // Updated outside scan mode too, even where nothing was sent. A direction held while scan mode
    // begins therefore sends no make byte until it is pressed anew, though its release does send a
    // break byte.
    place.held = want;
}

// A word added here also needs its word count and its own branch in parsepadcommand(), or it would
// run on into the button parsing with only two words.
bool ispadcommand(std::string_view command) {
    return command == "plug" || command == "unplug" || command == "pad" || command == "padtap" ||
           command == "stick";
}

std::optional<PadCommand> parsepadcommand(const std::vector<std::string>& words,
                                          std::string* error) {
    // Writes through `error` unchecked, so the caller must pass a real string; on success it is
    // left untouched.
    const auto fail = [&](const std::string& message) {
        *error = message;
        return std::nullopt;
    };
    if (words.empty() || !ispadcommand(words[0])) return fail("not a pad command");
    const std::string& command = words[0];
    PadCommand c;
    // The counts include the command itself. The exact match below is what lets the later lines
    // index words[2] and words[3].
    const size_t want = command == "pad" || command == "stick" ? 4 : command == "padtap" ? 3 : 2;
    const char* form = command == "pad"      ? "pad N BUTTON down|up"
                       : command == "padtap" ? "padtap N BUTTON"
                       : command == "stick"  ? "stick N X Y"
                                             : nullptr;
    const std::string usage = form ? form : command + " N";
    if (words.size() != want) return fail("'" + command + "' takes the form '" + usage + "'");
    if (!parseint(words[1], 0, MAXPADS - 1, &c.pad)) return fail("a pad is 0..3");
    if (command == "plug" || command == "unplug") {
        c.kind = command == "plug" ? PadCommand::Plug : PadCommand::Unplug;
        return c;
    }
    if (command == "stick") {
        c.kind = PadCommand::Stick;
        if (!parseint(words[2], -32768, 32767, &c.x) || !parseint(words[3], -32768, 32767, &c.y))
            return fail("a stick position is -32768..32767");
        return c;
    }
    const auto b = parsepadbutton(words[2]);
    if (!b) return fail("unknown button '" + words[2] + "'");
    c.button = *b;
    if (command == "padtap") {
        c.kind = PadCommand::Tap;
        return c;
    }
    if (words[3] != "down" && words[3] != "up") return fail("a button goes 'down' or 'up'");
    c.kind = words[3] == "down" ? PadCommand::Down : PadCommand::Up;
    return c;
}

void runpadcommand(Pads& pads, const PadCommand& c, PadSink& sink) {
    // Handled before the automatic plugging, or unplugging an absent pad would first plug it in.
    if (c.kind == PadCommand::Unplug) {
        pads.unplug(c.pad, sink);
        return;
    }
    if (!pads.plugged(c.pad)) pads.plugat(c.pad, "script pad " + std::to_string(c.pad));
    switch (c.kind) {
        case PadCommand::Down:
        case PadCommand::Up:
            pads.button(c.pad, c.button, c.kind == PadCommand::Down, sink);
            break;
        case PadCommand::Tap:
            // If the button was already down, this press is ignored and the tap only releases it.
            pads.button(c.pad, c.button, true, sink);
            pads.button(c.pad, c.button, false, sink);
            break;
        case PadCommand::Stick:
            pads.stick(c.pad, c.x, c.y, sink);
            break;
        // Plug ends up here: plugat() above has already done its work.
        default:
            break;
    }
}

}  // namespace zr

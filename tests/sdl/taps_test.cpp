#include "platform/sdl/taps.h"

#include <gtest/gtest.h>

#include <string>

namespace zr {
namespace {

// Runs a script of events and ticks through a separator and writes down what reached the game,
// one tick per '|': "A" press of key A, "a" its release, "|" the game read its tables, ":" a wait
// looked at them.
std::string separate(const std::string& script) {
    std::string out;
    TapSeparator taps(
        [](void* c, int key, bool down) {
            *static_cast<std::string*>(c) += down ? char('A' + key) : char('a' + key);
        },
        &out);
    for (char c : script) {
        if (c == '|') {
            out += '|';
            taps.nexttick();
        } else if (c == ':') {
            out += ':';
            taps.nextpoll();
        } else if (c >= 'A' && c <= 'Z') {
            taps.event(c - 'A', true);
        } else {
            taps.event(c - 'a', false);
        }
    }
    return out;
}

TEST(TapSeparator, APressIsDownForAtLeastOneRead) {
    struct Case {
        const char* events;
        const char* seen;
    };
    const Case cases[] = {
        {"A|a|", "A|a|"},        // a press and release in two ticks pass as they come
        {"Aa|", "A|a"},          // a tap within one tick: its release waits a tick
        {"Aa||", "A|a|"},        //
        {"AaB|", "A|aB"},        // what follows a held release waits behind it, in order
        {"AaAa|||", "A|aA|a|"},  // a double tap is two presses, each seen
        {"ABab|", "AB|ab"},      // two keys tapped together are both down at one read
        {"A|aA|", "A|aA|"},      // released and pressed again across a read: nothing held
        {"AAAa|", "AAA|a"},      // the repeats of a held key, then its release
        {"b|Bb|", "b|B|b"},      // a release without a press passes
    };
    for (const Case& c : cases) EXPECT_EQ(separate(c.events), c.seen) << c.events;
}

TEST(TapSeparator, AWaitSeesEveryKeyGoUpBeforeTheNextComesDown) {
    // Taps that reach a wait for keys together (a slow game): between two of them the wait sees
    // no key down, as the key definition needs; a tick still takes what came together at once.
    struct Case {
        const char* events;
        const char* seen;
    };
    const Case cases[] = {
        {"AaBbCc::::::", "A:a:B:b:C:c:"},  // each key down, then all up, at its own look
        {"AaBb||", "A|aB|b"},              // ticks as ever
        {"ABba:::", "AB:b:a:"},            // two keys down together stay so; each goes up alone
        {"A:a:B:", "A:a:B:"},              // events a look apart pass as they come
        {"AaB|b:", "A|aB:b"},              // a tick, then a look
    };
    for (const Case& c : cases) EXPECT_EQ(separate(c.events), c.seen) << c.events;
}

TEST(TapSeparator, AFullQueueDeliversRatherThanDrops) {
    // Hundreds of taps within one tick: every event arrives, in order, within a few ticks.
    std::string script;
    for (int i = 0; i < 300; ++i) script += "Aa";
    std::string seen = separate(script + std::string(400, '|'));
    std::erase(seen, '|');
    EXPECT_EQ(seen, script);
}

}  // namespace
}  // namespace zr

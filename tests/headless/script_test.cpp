/*
 * Checks the text side of headless play: key names are turned into console codes and raw scan
 * bytes, and a whole script is turned into a flat list of steps. The key tests pass the key found
 * by parsekeyname on to consolecodes or scanbytes, so a name has to parse before its codes can be
 * compared. The script tests read either the steps or the error text of one parsescript call,
 * where an empty error means success.
 */
#include "platform/headless/script.h"

#include <gtest/gtest.h>

#include "platform/headless/keynames.h"

namespace zr {
namespace {

TEST(KeyNames, ConsoleCodesAreWhatTheKeyTypes) {
    struct Case {
        const char* name;
        bool shift;
        std::vector<int> codes;
    };
    // An empty list means the key is known but types nothing, which differs from a name that fails
    // to parse. Extended keys give 0 first and then their code, so Up is {0, 72}.
    const Case cases[] = {
        {"a", false, {'a'}},       {"a", true, {'A'}},          {"A", false, {'a'}},
        {"z", false, {'z'}},       {"7", false, {'7'}},         {"Tab", false, {9}},
        {"Enter", false, {13}},    {"Escape", false, {27}},     {"Space", false, {32}},
        {"Up", false, {0, 72}},    {"Down", false, {0, 80}},    {"Left", false, {0, 75}},
        {"Right", false, {0, 77}}, {"F1", false, {0, 59}},      {"F11", false, {0, 133}},
        {"F12", false, {0, 134}},  {"LShift", false, {}},       {"RShift", false, {}},
        {"LCtrl", false, {}},      {"LAlt", false, {}},         {"scan:35", false, {'h'}},
        {"scan:35", true, {'H'}},  {"scan:72", false, {0, 72}}, {"scan:76", false, {}},
        {"scan:120", false, {}},
    };
    for (const Case& c : cases) {
        const auto k = parsekeyname(c.name);
        // Fatal on purpose: the next line dereferences k.
        ASSERT_TRUE(k) << c.name;
        EXPECT_EQ(consolecodes(k->key, c.shift), c.codes) << c.name << " shift " << c.shift;
    }
    // The capital is only recorded in withShift; consolecodes goes by its own shift argument,
    // which is why "A" with false gives 'a' in the table.
    EXPECT_TRUE(parsekeyname("A")->withShift);
    EXPECT_FALSE(parsekeyname("a")->withShift);
}

TEST(KeyNames, ScanBytesAreSetOneWithPrefixForGreyArrows) {
    EXPECT_EQ(scanbytes(parsekeyname("w")->key, true), std::vector<uint8_t>{17});
    // A release is the press code with the top bit set: 17 becomes 0x91, and for Right 77 becomes
    // 0xCD after the unchanged 0xE0.
    EXPECT_EQ(scanbytes(parsekeyname("w")->key, false), std::vector<uint8_t>{17 | 0x80});
    EXPECT_EQ(scanbytes(parsekeyname("Up")->key, true), (std::vector<uint8_t>{0xE0, 72}));
    EXPECT_EQ(scanbytes(parsekeyname("Right")->key, false), (std::vector<uint8_t>{0xE0, 0xCD}));
    EXPECT_EQ(scanbytes(parsekeyname("escape")->key, true), std::vector<uint8_t>{1});
    EXPECT_EQ(scanbytes(parsekeyname("scan:127")->key, false), std::vector<uint8_t>{0xFF});
}

TEST(KeyNames, UnknownNamesAreRefused) {
    // 0 and 128 lie just outside the accepted scan numbers, 1 to 127.
    for (const char* bad : {"", "ab", "scan:0", "scan:128", "scan:", "scan:1x", "F13", "!", "é"}) {
        EXPECT_FALSE(parsekeyname(bad)) << bad;
    }
}

std::string kinds(const ScriptParse& p) {
    std::string s;
    // The kind's numeric value indexes the letters, so their order must follow the enum's.
    for (const ScriptStep& step : p.steps) s += "DUTSB"[step.kind];
    return s;
}

TEST(Script, CommandsBecomeStepsOnOneTimeLine) {
    const ScriptParse p = parsescript(
        "# a session\n"
        "key a\n"
        "  down Up   # held\n"
        "frames 3\n"
        "up Up\n"
        "shot menu-1\n"
        "key B\n"
        "dump after.1\n"
        "\n");
    ASSERT_EQ(p.error, "");
    // One key command takes a frame between press and release, hence "DTU", while down and up add
    // no frame.
    EXPECT_EQ(kinds(p),
              "DTU"
              "D"
              "TTT"
              "U"
              "S"
              "DDTUU"
              "B");
    EXPECT_EQ(p.steps[14].name, "after.1");
    EXPECT_EQ(p.steps[8].name, "menu-1");
    // A capital: left Shift goes down first and up last.
    EXPECT_EQ(p.steps[9].key.scan, SCANLSHIFT);
    EXPECT_EQ(p.steps[10].key.scan, 48);
    EXPECT_EQ(p.steps[13].key.scan, SCANLSHIFT);
}

TEST(Script, MistakesNameTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"key a\nkey ?\n", "line 2: unknown key '?'"},
        {"jump 3\n", "line 1: unknown command 'jump'"},
        {"jump\n", "line 1: unknown command 'jump'"},
        {"jump 3 4\n", "line 1: unknown command 'jump'"},
        {"key\n", "line 1: 'key' takes one argument"},
        {"key a b\n", "line 1: 'key' takes one argument"},
        {"frames -1\n", "line 1: frames takes a whole number, at most 1000000 in all"},
        {"frames 12x\n", "line 1: frames takes a whole number, at most 1000000 in all"},
        {"frames 600000\nframes 600000\n",
         "line 2: frames takes a whole number, at most 1000000 in all"},
        {"shot ../x\n", "line 1: a shot name is letters, digits, '_', '-' and '.'"},
        {"dump a/b\n", "line 1: a dump name is letters, digits, '_', '-' and '.'"},
    };
    for (const auto& [text, error] : cases) {
        const ScriptParse p = parsescript(text);
        EXPECT_EQ(p.error, error) << text;
    }
    // A name over the limit is told so, whatever its letters; one at the limit is taken.
    EXPECT_EQ(parsescript("shot " + std::string(5000, 'a') + "\n").error,
              "line 1: a shot name is too long: 5000 letters, at most 100");
    EXPECT_EQ(parsescript("dump " + std::string(101, '/') + "\n").error,
              "line 1: a dump name is too long: 101 letters, at most 100");
    EXPECT_EQ(parsescript("shot " + std::string(100, 'a') + "\n").error, "");
}

}  // namespace
}  // namespace zr

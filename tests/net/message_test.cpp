// The message parser: what each message encodes to comes back whole, and anything else (cut
// short, longer than its kind, fields out of range) is refused.
#include "net/message.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zr;
using namespace zr::net;

namespace {

// A valid join request, and the base that rows below spoil. Bits 0 and 2 of `cursors` stand for A
// and C; Z is bit 25, so bit 26 and up name no cursor.
Message hello() {
    Message m;
    m.kind = Kind::Hello;
    m.protocol = PROTOCOL;
    m.code = "AB12CD";
    m.cursors = 0b101;
    return m;
}

Message inputs(int count) {
    Message m;
    m.kind = Kind::Inputs;
    m.frame = 1000;
    m.count = uint8_t(count);
    for (int i = 0; i < count; i++) {
        // Neighbouring cursors get different directions, and each frame is shifted by one: cursor
        // A holds 0 in frame 0 and 1 in frame 1, cursor P holds 15 and then 0. A swapped half-byte
        // or a frame read from the wrong place therefore shows.
        for (int c = 0; c < 26; c++) m.inputs[i].dirs[c] = uint8_t((c + i) % 16);
        // Only the second frame has Enter, so inputs(1) carries no flag and inputs(3) has one
        // between two frames without.
        m.inputs[i].enter = i == 1;
    }
    return m;
}

// The start's header: kind, first frame, frames, delay, then the 26 owners; the battle start
// follows at STARTBATTLE (version, name length, name "m.pcx", map size, map...).
constexpr size_t STARTOWNERS = 10, STARTBATTLE = 36;

Message start() {
    Message m;
    m.kind = Kind::Start;
    m.start.first = 4000;
    m.start.frames = 500;
    m.start.delay = 4;
    m.start.owner[2] = 1;
    BattleStart& b = m.start.battle;
    b.mapname = "m.pcx";
    // Eight bytes, so the size field at STARTBATTLE + 7 reads 8, low byte first. The rows below
    // raise it to 9, or set its top byte to make it 0x10000008.
    b.map = {10, 5, 1, 8, 0, 0, 0, 0};
    b.settings[7] = 3;
    // Negative, so a lost sign would change the value.
    b.parity = -3;
    b.seed = 0x5678;
    // 999 does not fit in one byte. The last value is the colour, 5 being the highest allowed; a
    // row below turns it into 6.
    b.cursor[2] = {20, 30, 999, 1, 5};
    // Three equal bytes encode as one run, a length of 3 and the value 7, directly before the
    // eight bytes of the hash.
    b.snapshot = {7, 7, 7};
    b.hash = 0xfeedfacecafebeefull;
    return m;
}

// The set-up screen: kind, the settings, then (at SETUPFIELDS) panel, place column, team row,
// people position, key cursor, six levels, noise, band, map size (at SETUPMAP) and the map.
constexpr size_t SETUPFIELDS = 1 + SETTINGSSIZE, SETUPMAP = SETUPFIELDS + 17;

// `mapsize` 0 is valid here: a set-up screen may come without a map, while a start may not.
Message setup(size_t mapsize = 3) {
    Message m;
    m.kind = Kind::Setup;
    SetupView& v = m.setup;
    v.settings[5] = 26;                // cursor Z in a place
    v.settings[WHERESIZE + 3] = 127;   // a key
    v.settings[SETTINGSSIZE - 1] = 1;  // map number 256
    // Column, people position and key cursor stand at their highest allowed values; the rows below
    // go one past each.
    v.panel = 3, v.curx = 23, v.cury = 5, v.peoplex = 12, v.keyx = 25;
    v.levels[0] = 3;
    v.noise = 0x89abcdef, v.band = 0xffff;
    v.map.assign(mapsize, 0x42);
    return m;
}

Message takeover() {
    Message m;
    m.kind = Kind::Takeover;
    // One bit for each of six colours. A takeover needs at least one bit set, and none from bit 6
    // up.
    m.colours = 0b10;
    m.frame = 77;
    return m;
}

Message dropped() {
    Message m;
    m.kind = Kind::Dropped;
    m.seat = 3;
    m.why = uint8_t(DropWhy::Left);
    m.frame = NOBATTLE;
    m.cursors = 1u << 25;
    return m;
}

std::vector<Message> everykind() {
    // Batches of one frame and of the largest size, and a set-up screen with and without its map,
    // cover both ends of the variable lengths.
    std::vector<Message> all = {hello(), inputs(1), inputs(MAXBATCH), start(), setup(), setup(0)};
    Message m;
    m.kind = Kind::Welcome, m.seat = 5, all.push_back(m);
    // `m` is not cleared after the Welcome, so this Refuse still has seat 5 in memory. The later
    // entries start from an empty message.
    m.kind = Kind::Refuse, m.why = uint8_t(RefuseWhy::Cursors), all.push_back(m);
    m = {}, m.kind = Kind::Hashes, m.frame = 35, m.count = HASHBATCH, m.hashes[34] = 7;
    all.push_back(m);
    all.push_back(dropped());
    m = {}, m.kind = Kind::Done, m.frame = 20000, all.push_back(m);
    m = {}, m.kind = Kind::End, m.why = uint8_t(EndHow::Desync), m.frame = 70, all.push_back(m);
    m = {}, m.kind = Kind::Ping, m.stamp = 0xdeadbeef, all.push_back(m);
    m = {}, m.kind = Kind::Takeover, m.colours = 0b100100, m.frame = 4321, all.push_back(m);
    return all;
}

TEST(Message, EveryKindComesBackWholeAndNothingShorterOrLongerIsTaken) {
    for (const Message& m : everykind()) {
        const std::vector<uint8_t> bytes = encode(m);
        ASSERT_FALSE(bytes.empty()) << int(m.kind);
        Message back;
        ASSERT_TRUE(parse(bytes.data(), bytes.size(), back)) << int(m.kind);
        // Encoding the parsed message again compares it whole, without naming the fields of each
        // kind.
        EXPECT_EQ(encode(back), bytes) << int(m.kind);
        // Starts at 0, so an empty datagram is tried too.
        for (size_t cut = 0; cut < bytes.size(); cut++)
            EXPECT_FALSE(parse(bytes.data(), cut, back)) << int(m.kind) << " cut to " << cut;
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(parse(longer.data(), longer.size(), back)) << int(m.kind) << " longer";
    }
}

TEST(Message, InputsKeepEveryBitAndFlag) {
    const Message m = inputs(3);
    const std::vector<uint8_t> bytes = encode(m);
    Message back;
    ASSERT_TRUE(parse(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.frame, 1000u);
    // Compares the parsed fields with their source, not the bytes with a second encoding.
    for (int i = 0; i < 3; i++) EXPECT_EQ(back.inputs[i], m.inputs[i]) << i;
}

// One field of a valid message changed: each row must be refused.
struct Bad {
    const char* what;
    std::function<Message()> make;                     // a valid message
    std::function<void(std::vector<uint8_t>&)> spoil;  // its bytes spoiled
};

TEST(Message, FieldsOutOfRangeAreRefused) {
    // The offsets follow the encoded layout and must move with it, or a row spoils another field
    // than it names. Hello is kind, two bytes of protocol, code length at 3, code from 4, cursors
    // in the last four bytes, low byte first: 0x04 in the last is bit 26. Inputs have the first
    // frame at 1 to 4, the count at 5, then 14 bytes a frame: 13 of directions and one of flags,
    // the first at 19. First frame 0xffffffff with two frames would end at 2^32.
    const Bad rows[] = {
        {"unknown kind", hello, [](auto& b) { b[0] = 0; }},
        {"kind beyond the last", hello, [](auto& b) { b[0] = 14; }},
        {"code with a lower-case letter", hello, [](auto& b) { b[4] = 'a'; }},
        {"code too short", hello, [](auto& b) { b[3] = 3, b.erase(b.begin() + 4, b.begin() + 7); }},
        {"cursor beyond Z", hello, [](auto& b) { b.back() = 0x04; }},
        {"no frames", [] { return inputs(1); }, [](auto& b) { b[5] = 0; }},
        {"more frames than a batch", [] { return inputs(MAXBATCH); },
         [](auto& b) { b[5] = MAXBATCH + 1; }},
        {"count above the bytes", [] { return inputs(2); }, [](auto& b) { b[5] = 3; }},
        {"a flag beyond Enter and Escape", [] { return inputs(1); }, [](auto& b) { b[19] = 4; }},
        {"last frame past 2^32", [] { return inputs(2); },
         [](auto& b) { b[1] = b[2] = b[3] = b[4] = 0xff; }},
        {"seat 0 welcomed",
         [] {
             Message m;
             m.kind = Kind::Welcome;
             // Valid as made; the seat is byte 1, and the rows try both sides of the range 1 to 5.
             m.seat = 1;
             return m;
         },
         [](auto& b) { b[1] = 0; }},
        {"seat 6 welcomed",
         [] {
             Message m;
             m.kind = Kind::Welcome;
             m.seat = 1;
             return m;
         },
         [](auto& b) { b[1] = 6; }},
        {"delay 0", start, [](auto& b) { b[9] = 0; }},
        {"owner seat 6", start, [](auto& b) { b[STARTOWNERS + 2] = 6; }},
        {"battle start of another version", start, [](auto& b) { b[STARTBATTLE] = 2; }},
        {"map name with a slash", start, [](auto& b) { b[STARTBATTLE + 3] = '/'; }},
        {"map size beyond the bytes", start, [](auto& b) { b[STARTBATTLE + 7] += 1; }},
        {"map size beyond the limit", start, [](auto& b) { b[STARTBATTLE + 10] = 0x10; }},
        // The snapshot's one run of three sevens written as runs of one and two: it decodes to
        // the same start, but a host never sends it so.
        {"a run split in two", start,
         [](auto& b) {
             // The ending 3, 7, hash becomes 1, 7, 2, 7, hash.
             b[b.size() - 10] = 1;
             b.insert(b.end() - 8, {2, 7});
         }},
        {"a cursor of colour 6", start,
         [](auto& b) { b[STARTBATTLE + 7 + 4 + 8 + SETTINGSSIZE + 10 + 2 * 8 + 7] = 6; }},
        {"a place holding cursor 27", [] { return setup(); }, [](auto& b) { b[1 + 5] = 27; }},
        {"a key beyond the tables", [] { return setup(); },
         [](auto& b) { b[1 + WHERESIZE + 3] = 128; }},
        {"panel 4", [] { return setup(); }, [](auto& b) { b[SETUPFIELDS] = 4; }},
        {"place column 24", [] { return setup(); }, [](auto& b) { b[SETUPFIELDS + 1] = 24; }},
        {"team row 6", [] { return setup(); }, [](auto& b) { b[SETUPFIELDS + 2] = 6; }},
        {"people position 13", [] { return setup(); }, [](auto& b) { b[SETUPFIELDS + 3] = 13; }},
        {"key cursor 26", [] { return setup(); }, [](auto& b) { b[SETUPFIELDS + 4] = 26; }},
        {"computer level 4", [] { return setup(); }, [](auto& b) { b[SETUPFIELDS + 10] = 4; }},
        {"map size beyond the bytes", [] { return setup(); }, [](auto& b) { b[SETUPMAP] += 1; }},
        {"map size short of the bytes", [] { return setup(); }, [](auto& b) { b[SETUPMAP] -= 1; }},
        {"map beyond the limit", [] { return setup(MAPLIMIT); },
         [](auto& b) {
             // The byte is added along with the size so that the two still agree and only the
             // limit is left to refuse the map.
             b.push_back(0);
             b[SETUPMAP] += 1;
         }},
        {"a drop of why 5", dropped, [](auto& b) { b[2] = 5; }},
        {"a drop naming a cursor beyond Z", dropped, [](auto& b) { b.back() = 0x04; }},
        {"the computer takes no colour", takeover, [](auto& b) { b[1] = 0; }},
        {"the computer takes a seventh colour", takeover, [](auto& b) { b[1] = 0x41; }},
    };
    for (const Bad& row : rows) {
        std::vector<uint8_t> bytes = encode(row.make());
        // Stops before `spoil` indexes into an empty vector.
        ASSERT_FALSE(bytes.empty()) << row.what;
        Message out;
        // Taken before it is spoiled, so the refusal below can only come from the change.
        ASSERT_TRUE(parse(bytes.data(), bytes.size(), out)) << row.what << " (unspoiled)";
        row.spoil(bytes);
        EXPECT_FALSE(parse(bytes.data(), bytes.size(), out)) << row.what;
    }
}

TEST(Message, NothingOutsideTheFormatIsEncoded) {
    Message m = hello();
    m.code = "abc!";
    EXPECT_TRUE(encode(m).empty());
    m = inputs(1);
    // Set afterwards, because inputs(MAXBATCH + 1) would also fill one entry more than a batch.
    m.count = MAXBATCH + 1;
    EXPECT_TRUE(encode(m).empty());
    m = start();
    m.start.battle.map.clear();
    EXPECT_TRUE(encode(m).empty());
    m = start();
    // Owners are seats below MAXMACHINES; the last of the 26 entries is used, so a check that
    // stops early fails here.
    m.start.owner[25] = MAXMACHINES;
    EXPECT_TRUE(encode(m).empty());
    m = setup(MAPLIMIT + 1);
    EXPECT_TRUE(encode(m).empty());
    m = setup();
    // A place holds a cursor number up to 26, which is Z.
    m.setup.settings[0] = 27;
    EXPECT_TRUE(encode(m).empty());
}

}  // namespace

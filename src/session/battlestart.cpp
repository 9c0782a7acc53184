/*
 * Captures the first frame of a battle, writes it as bytes, reads it back and rebuilds the battle
 * from it. capturestart() runs before the armies are placed, encodestart() and decodestart() keep
 * the same field order, and buildbattle() repeats the set-up and compares the state's hash with
 * the recorded one. Decoding checks sizes and simple ranges; whether the map, squares and cursors
 * fit together shows only in buildbattle().
 */
#include "session/battlestart.h"

#include <cstring>

#include "display/pcx.h"
#include "platform/platform.h"
#include "session/bytes.h"
#include "sim/hash.h"
#include "sim/setup.h"

namespace zr {

namespace {

// Takes an unsigned byte so that values from 0x80 up, as in UTF-8 names, count as large and pass.
bool goodmapbyte(unsigned char c) { return c > 0x20 && c != 0x7F && c != '/'; }

}  // namespace

bool goodmapname(const std::string& name) {
    // "." and ".." consist of good bytes but name folders, so they are refused by themselves.
    if (name.empty() || name.size() > MAXMAPNAME || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (!goodmapbyte(c)) return false;
    return true;
}

std::string startmapname(const std::string& mapfile) {
    // Without a '/', rfind gives npos, and npos + 1 wraps to 0, so the whole string is kept.
    // "maps/a b.pcx" ends up as "a_b.pcx".
    std::string name = mapfile.substr(mapfile.rfind('/') + 1, MAXMAPNAME);
    for (char& c : name)
        if (!goodmapbyte(static_cast<unsigned char>(c))) c = '_';
    // Replacing bytes cannot mend an empty name, "." or ".."; those become "map".
    return goodmapname(name) ? name : "map";
}

// The order and width of the fields are the format: a change here needs the same change in
// decodestart().
void encodestart(const BattleStart& start, std::vector<uint8_t>& out) {
    putle(out, BATTLESTARTVERSION, 1);
    // The length has to fit the single byte written next, so a longer name is cut at 255.
    const size_t namelen = start.mapname.size() < MAXMAPNAME ? start.mapname.size() : MAXMAPNAME;
    putle(out, uint8_t(namelen), 1);
    out.insert(out.end(), start.mapname.begin(), start.mapname.begin() + long(namelen));
    putle(out, uint32_t(start.map.size()), 4);
    out.insert(out.end(), start.map.begin(), start.map.end());
    out.insert(out.end(), start.settings, start.settings + SETTINGSSIZE);
    putle(out, uint16_t(start.percent), 2);
    putle(out, uint16_t(start.parity), 2);
    putle(out, uint16_t(start.updown), 2);
    putle(out, uint16_t(start.frame), 2);
    putle(out, start.seed, 2);
    for (const StartCursor& c : start.cursor) {
        putle(out, uint16_t(c.x), 2);
        putle(out, uint16_t(c.y), 2);
        putle(out, c.rot, 2);
        putle(out, c.team, 1);
        putle(out, c.color, 1);
    }
    // The snapshot bytes as runs: the count, then (run length, byte) pairs.
    const std::vector<uint8_t>& b = start.snapshot;
    // Seven squares 0 0 0 0 0 9 9 are written as 7, then (5, 0) and (2, 9). The total tells the
    // reader when to stop.
    putvarint(out, uint32_t(b.size()));
    for (size_t i = 0; i < b.size();) {
        size_t j = i;
        while (j < b.size() && b[j] == b[i]) ++j;
        putvarint(out, uint32_t(j - i));
        putle(out, b[i], 1);
        i = j;
    }
    putle(out, start.hash, 8);
}

// The reader remembers a shortfall and then yields zeros, so several fields can be read in a row
// and ok() asked once, before anything depends on them.
bool decodestart(const uint8_t* p, size_t n, BattleStart& out, size_t* used, std::string& error) {
    ByteReader r(p, n);
    const uint8_t version = r.u8();
    if (!r.ok()) return error = "battle start: truncated", false;
    if (version != BATTLESTARTVERSION) {
        error = "battle start: version " + std::to_string(version) + " is not supported (only " +
                std::to_string(BATTLESTARTVERSION) + ")";
        return false;
    }
    const uint8_t namelen = r.u8();
    const uint8_t* name = r.take(namelen);
    if (!r.ok()) return error = "battle start: truncated", false;
    out.mapname.assign(reinterpret_cast<const char*>(name), namelen);
    if (!goodmapname(out.mapname)) return error = "battle start: unusable map name", false;
    const uint32_t maplen = r.u32();
    if (!r.ok()) return error = "battle start: truncated", false;
    // Checked ahead of the copy, so the length field cannot ask for a larger allocation.
    if (maplen > MAXMAPBYTES) {
        error = "battle start: map of " + std::to_string(maplen) + " bytes is over the limit of " +
                std::to_string(MAXMAPBYTES);
        return false;
    }
    const uint8_t* map = r.take(maplen);
    const uint8_t* settings = r.take(SETTINGSSIZE);
    if (!r.ok()) return error = "battle start: truncated", false;
    out.map.assign(map, map + maplen);
    std::memcpy(out.settings, settings, SETTINGSSIZE);
    out.percent = r.i16();
    out.parity = r.i16();
    out.updown = r.i16();
    out.frame = r.i16();
    out.seed = r.u16();
    // No check is needed in this loop: a shortfall in it makes the varint read below fail.
    for (StartCursor& c : out.cursor) {
        c.x = r.i16();
        c.y = r.i16();
        c.rot = r.u16();
        c.team = r.u8();
        c.color = r.u8();
    }
    uint32_t squares = 0;
    if (!r.varint(squares)) return error = "battle start: truncated", false;
    // A few bytes of runs can stand for a great many squares, so the count is bounded before the
    // snapshot is sized.
    if (squares > uint32_t(MAXSQUARES)) return error = "battle start: too many squares", false;
    out.snapshot.assign(squares, 0);
    for (uint32_t at = 0; at < squares;) {
        uint32_t run = 0;
        if (!r.varint(run)) return error = "battle start: truncated", false;
        const uint8_t value = r.u8();
        if (!r.ok()) return error = "battle start: truncated", false;
        // A run of 0 would never advance the loop, and one longer than the rest would write past
        // the snapshot. Comparing with squares - at avoids the overflow that at + run could have.
        if (run == 0 || run > squares - at) return error = "battle start: bad square runs", false;
        std::memset(out.snapshot.data() + at, value, run);
        at += run;
    }
    out.hash = r.u64();
    if (!r.ok()) return error = "battle start: truncated", false;
    if (out.percent < 0 || out.percent > 100)
        return error = "battle start: army share out of 0..100", false;
    for (const StartCursor& c : out.cursor)
        if (c.team > 5 || c.color > 5) return error = "battle start: cursor team or colour", false;
    // Bytes after the start are left alone; the count lets a caller carry on reading there.
    if (used) *used = r.used();
    return true;
}

BattleStart capturestart(const BattleState& before, const Settings& set, int16_t percent,
                         uint32_t seconds) {
    BattleStart start;
    encodesettings(set, start.settings);
    start.percent = percent;
    start.parity = before.parity;
    start.updown = before.updown;
    start.frame = before.frame;
    // Keeps the low 16 bits: 65537 seconds give seed 1.
    start.seed = uint16_t(seconds & 0xFFFF);
    for (int i = 0; i < 26; ++i) {
        const CURSOR& c = before.cursor[i];
        start.cursor[i] = StartCursor{c.x, c.y, c.rot, c.team, c.color};
    }
    const int squares = before.sizex * before.sizey;
    // A board size outside 1..MAXSQUARES leaves the snapshot empty, so the loop below reads no
    // squares.
    start.snapshot.resize(size_t(squares > 0 && squares <= MAXSQUARES ? squares : 0));
    for (size_t i = 0; i < start.snapshot.size(); ++i)
        start.snapshot[i] = before.bigtab[i].screendata[2];
    return start;
}

bool buildbattle(const BattleStart& start, BattleState& s, Palettes* pal, std::string& error) {
    // A fresh battle, assigned field by field: a whole BattleState is too large for a thread's
    // stack as a temporary.
    std::memset(s.bigtab, 0, sizeof s.bigtab);
    std::memset(s.HOWMANY, 0, sizeof s.HOWMANY);
    std::memset(s.cursor, 0, sizeof s.cursor);
    // Starts from a default source, so nothing an earlier battle drew carries over into this one.
    s.rng = Random{};
    // Takes the map's colours when the caller wants none, as chargetab needs somewhere to put
    // them.
    Palettes local;
    std::vector<uint8_t> scratch(PAGESIZE);
    if (!chargetab(start.map.data(), start.map.size(), scratch.data(), pal ? *pal : local, s)) {
        error = "the map '" + start.mapname + "' is not a valid map";
        return false;
    }
    // Can be checked only now that the map has been loaded; it also keeps the copy below within
    // the board.
    if (start.snapshot.size() != size_t(s.sizex * s.sizey)) {
        error = "the squares of the start do not fit the map '" + start.mapname + "'";
        return false;
    }
    for (size_t i = 0; i < start.snapshot.size(); ++i)
        s.bigtab[i].screendata[2] = start.snapshot[i];
    for (int i = 0; i < 26; ++i) {
        CURSOR& c = s.cursor[i];
        const StartCursor& k = start.cursor[i];
        c.x = k.x;
        c.y = k.y;
        c.rot = k.rot;
        c.team = k.team;
        c.color = k.color;
    }
    Settings set;
    decodesettings(start.settings, SETTINGSSIZE, set);
    // The select flags were zeroed above and are not among the recorded fields, so this has to run
    // before the loop that tests them.
    setallcursor(s.cursor, set.tabkeycursor, set.tabwherecursor);
    for (int i = 0; i < 26; ++i) {
        const CURSOR& c = s.cursor[i];
        if (!c.select) continue;
        // The outermost ring is excluded first: on a board 40 wide, x must be 1..38. cangoto is
        // then asked only about squares inside it.
        if (c.x < 1 || c.x > s.sizex - 2 || c.y < 1 || c.y > s.sizey - 2 || !cangoto(s, c.x, c.y)) {
            error = std::string("cursor ") + char('A' + i) + " does not start on an open square";
            return false;
        }
    }
    // These go in before putmenenhanced, matching the moment at which capturestart() took them.
    s.parity = start.parity;
    s.updown = start.updown;
    s.frame = start.frame;
    if (!putmenenhanced(s, start.percent, start.seed)) {
        error = "no battle can be set up from this start";
        return false;
    }
    // Compared last, once the armies stand. A mismatch means the set-up did not repeat exactly,
    // and a battle stepped from here could run differently from the recorded one.
    if (statehash(s) != start.hash) {
        error = "the rebuilt first frame differs from the recorded one";
        return false;
    }
    return true;
}

}  // namespace zr

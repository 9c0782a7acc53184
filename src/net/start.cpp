#include "net/start.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "display/pcx.h"
#include "sim/hash.h"
#include "sim/setup.h"

namespace zr::net {

StartData describestart(const BattleState& counters, const BattleState& setup,
                        std::vector<uint8_t> map, uint8_t percent, uint32_t seconds,
                        const uint32_t (&owned)[MAXMACHINES]) {
    StartData s;
    s.percent = percent;
    s.seconds = seconds;
    s.parity = counters.parity;
    s.updown = counters.updown;
    s.frame = counters.frame;
    for (int i = 0; i < 26; i++) {
        const CURSOR& c = setup.cursor[i];
        if (!c.select) continue;
        StartCursor& o = s.cursors[i];
        o.named = true;
        for (int m = 0; m < MAXMACHINES; m++)
            if (owned[m] >> i & 1) o.owner = uint8_t(m);
        o.colour = c.color;
        o.x = uint8_t(c.x);
        o.y = uint8_t(c.y);
        o.rot = c.rot;
        o.up = c.up;
        o.down = c.down;
        o.left = c.left;
        o.right = c.right;
    }
    s.hash = statehash(setup);
    s.map = std::move(map);
    return s;
}

namespace {

// The map decoder reads files: the bytes go to a private temporary file for it.
bool loadmap(const std::vector<uint8_t>& bytes, uint8_t* scratch, Palettes& pal,
             BattleState& battle) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/zr-map-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    ::close(fd);
    const bool ok = done == bytes.size() && chargetab(path.c_str(), scratch, pal, battle);
    ::unlink(path.c_str());
    return ok;
}

}  // namespace

std::string buildstart(const StartData& s, BattleState& battle, Palettes& pal, uint8_t* scratch) {
    if (!loadmap(s.map, scratch, pal, battle)) return "the map is not a valid map";
    std::memset(battle.cursor, 0, sizeof battle.cursor);
    for (int i = 0; i < 26; i++) {
        const StartCursor& c = s.cursors[i];
        if (!c.named) continue;
        if (c.x < 1 || c.x > battle.sizex - 2 || c.y < 1 || c.y > battle.sizey - 2 ||
            !cangoto(battle, c.x, c.y))
            return std::string("cursor ") + char('A' + i) + " at (" + std::to_string(c.x) + "," +
                   std::to_string(c.y) + ") is not on an interior square that is not a wall";
        CURSOR& r = battle.cursor[i];
        r.x = c.x;
        r.y = c.y;
        r.rot = c.rot;
        r.select = r.actif = r.visible = 1;
        r.color = c.colour;
        r.up = c.up;
        r.down = c.down;
        r.left = c.left;
        r.right = c.right;
    }
    battle.parity = s.parity;
    battle.updown = s.updown;
    battle.frame = s.frame;
    if (!putmenenhanced(battle, s.percent, s.seconds)) return "the battle cannot be set up";
    return "";
}

}  // namespace zr::net

// Small battlefields drawn as text, for the battle tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/square.h"
#include "display/pcx.h"
#include "frame/memory.h"
#include "platform/quiet.h"

namespace zr::testing {

// Loads rows of '#' (wall 0x20), '.' (free 0x30) and digits (a man of that colour on free ground,
// health 100) into a block owned by the field, and points bigtab and the geometry at it.
class Field {
public:
    explicit Field(const std::vector<std::string>& rows, int16_t health = 100)
        : block_(MAXSQUARES + 1) {
        tab_ = static_cast<ALLIN16*>(alsegoff(block_.data()));
        sizey = static_cast<int16_t>(rows.size());
        sizex = static_cast<int16_t>(rows[0].size());
        for (int y = 0; y < sizey; ++y)
            for (int x = 0; x < sizex; ++x)
                pokeall(rows[y][x] == '#' ? 0x20 : 0x30, static_cast<uint16_t>(y * sizex + x),
                        tab_);
        for (int y = 0; y < sizey; ++y)
            for (int x = 0; x < sizex; ++x)
                if (rows[y][x] >= '0' && rows[y][x] <= '5')
                    putman(x, y, sizex, rows[y][x] - '0', health, tab_);
        bigtab = tab_;
    }
    Field(const Field&) = delete;  // bigtab points into the block
    Field& operator=(const Field&) = delete;

    ALLIN16* tab() { return tab_; }
    ALLIN16& at(int x, int y) { return tab_[y * sizex + x]; }
    uint16_t word(int x, int y) { return peekwhatis(x, y, sizex, tab_); }

private:
    std::vector<ALLIN16> block_;
    ALLIN16* tab_;
};

// A clock that stands still, for seeding the random source in tests.
class FixedClock : public QuietPlatform {
public:
    FixedClock() { seconds = 12345; }
};

}  // namespace zr::testing

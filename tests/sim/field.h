// Small battlefields drawn as text, for the battle tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/square.h"
#include "sim/state.h"

namespace zr::testing {

// A clock reading that stands still, for seeding the random source in tests.
constexpr uint32_t STILLSECONDS = 12345;

// A battle of its own (on the heap: a state is 256 KB) whose squares are rows of '#' (wall 0x20),
// '.' (free 0x30) and digits (a man of that colour on free ground, health 100).
class Field {
public:
    explicit Field(const std::vector<std::string>& rows, int16_t health = 100)
        : s_(std::make_unique<BattleState>()) {
        s_->sizey = static_cast<int16_t>(rows.size());
        s_->sizex = static_cast<int16_t>(rows[0].size());
        for (int y = 0; y < s_->sizey; ++y)
            for (int x = 0; x < s_->sizex; ++x)
                pokeall(rows[y][x] == '#' ? 0x20 : 0x30, s_->square(x, y), s_->bigtab);
        for (int y = 0; y < s_->sizey; ++y)
            for (int x = 0; x < s_->sizex; ++x)
                if (rows[y][x] >= '0' && rows[y][x] <= '5')
                    putman(x, y, s_->sizex, rows[y][x] - '0', health, s_->bigtab);
    }

    BattleState& s() { return *s_; }
    ALLIN16* tab() { return s_->bigtab; }
    ALLIN16& at(int x, int y) { return s_->bigtab[y * s_->sizex + x]; }
    uint16_t word(int x, int y) { return peekwhatis(x, y, s_->sizex, s_->bigtab); }
    int16_t w() const { return s_->sizex; }
    int16_t h() const { return s_->sizey; }
    // The bytes of the squares in use.
    size_t bytes() const { return static_cast<size_t>(s_->sizex) * s_->sizey * sizeof(ALLIN16); }

private:
    std::unique_ptr<BattleState> s_;
};

}  // namespace zr::testing

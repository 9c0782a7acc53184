/*
 * Compares a battle with what was recorded of it at set-up and just before a step. The constructor
 * keeps the map bytes and the number of men, which stay fixed from then on, while beforestep
 * refills the colour counts. So beforestep must run before each step whose result goes to
 * afterstep, which stops at the first broken rule and returns it as text.
 */
#include "sim/invariants.h"

namespace zr {

int countmen(const BattleState& s) {
    int n = 0;
    for (int k = 0; k < s.sizex * s.sizey; ++k) n += ismanbyte(s.bigtab[k].screendata[1]);
    return n;
}

InvariantCheck::InvariantCheck(const BattleState& s) : men_(countmen(s)) {
    mapbytes_.reserve(static_cast<size_t>(s.sizex * s.sizey));
    for (int k = 0; k < s.sizex * s.sizey; ++k) mapbytes_.push_back(s.bigtab[k].screendata[3]);
}

void InvariantCheck::beforestep(const BattleState& s) {
    for (int16_t& c : counted_) c = 0;
    for (int y = 1; y < s.sizey - 1; ++y)
        for (int x = 1; x < s.sizex - 1; ++x) {
            const uint8_t b = s.bigtab[y * s.sizex + x].screendata[1];
            // The top three bits hold the side, men starting at 2: 0x65 >> 5 is 3, so colour 1.
            if (ismanbyte(b)) ++counted_[(b >> 5) - 2];
        }
}

std::string InvariantCheck::afterstep(const BattleState& s) const {
    // Tested first, because the loops below index the squares by the recorded size.
    if (static_cast<size_t>(s.sizex * s.sizey) != mapbytes_.size())
        return "the battlefield changed size";
    if (countmen(s) != men_)
        return std::to_string(countmen(s)) + " men, the set-up put " + std::to_string(men_);
    // The step counts men as they stood before anyone acted, so conversions during it show only in
    // the next step's counts.
    for (int c = 0; c < 6; ++c)
        if (s.HOWMANY[c] != counted_[c])
            return "HOWMANY[" + std::to_string(c) + "] is " + std::to_string(s.HOWMANY[c]) +
                   ", the step began with " + std::to_string(counted_[c]);
    for (size_t k = 0; k < mapbytes_.size(); ++k) {
        const ALLIN16& q = s.bigtab[k];
        const uint8_t map = mapbytes_[k];
        const char* fault = nullptr;
        if (q.screendata[3] != map) {
            fault = "map byte changed";
        } else if (iswallbyte(map)) {
            if (q.screendata[1] != map) fault = "wall overwritten";
            for (uint16_t g : q.gradient)
                if (g != WALLGRADIENT) fault = "wall gradient changed";
        } else if (ismanbyte(q.screendata[1])) {
            if (map < 0x30 || map > 0x3F) fault = "a man off free ground";
        } else if (q.screendata[1] != map) {
            fault = "an empty square that is not its map";
        }
        if (fault) return std::string(fault) + " at square " + std::to_string(k);
    }
    for (int i = 0; i < 26; ++i) {
        const CURSOR& c = s.cursor[i];
        if (!c.actif) continue;
        // The bounds come first, so the map byte is read only for a position inside the border.
        if (c.x < 1 || c.x > s.sizex - 2 || c.y < 1 || c.y > s.sizey - 2 ||
            iswallbyte(s.bigtab[s.square(c.x, c.y)].screendata[3]))
            return std::string("cursor ") + char('A' + i) + " off the interior ground";
    }
    return "";
}

}  // namespace zr

// What every battle keeps from frame to frame, checked by observers of the step (the soak, the
// fuzz targets, tests): men neither appear nor vanish, the counts of a step are the men found on
// interior squares as it began, walls keep their bytes and gradients, a man stands only on free
// ground, every other square shows its map byte, and every live cursor stands inside on ground.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/state.h"

namespace zr {

class InvariantCheck {
public:
    // Takes the battle as set up: its map bytes and its number of men.
    explicit InvariantCheck(const BattleState& s);

    // Just before a step: the interior men the step's counts must come to.
    void beforestep(const BattleState& s);
    // Just after it: "" when everything holds, else the first fault found.
    std::string afterstep(const BattleState& s) const;

    int men() const { return men_; }

private:
    std::vector<uint8_t> mapbytes_;
    int men_ = 0;
    int16_t counted_[6] = {};
};

int countmen(const BattleState& s);

}  // namespace zr

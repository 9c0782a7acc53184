#include "input/computersource.h"

namespace zr {

FrameInputs ComputerSource::next(const BattleState& s) {
    FrameInputs in = people_.next(s);
    // A frame that ends the battle is never stepped: the computer has nothing to answer.
    if (!in.enter && !in.escape) players_.steer(s, in);
    return in;
}

}  // namespace zr

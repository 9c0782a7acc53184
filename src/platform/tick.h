// The refresh clock the battle is paced by: 70.086 ticks a second, as the original display's
// vertical retrace, whatever the monitor's own rate. Every backend counts time in these ticks.
#pragma once

#include <cstdint>

namespace zr {

constexpr int64_t TICKNS = 14'268'185;  // 1 s / 70.086, in nanoseconds, rounded

// The first tick strictly after `now` on a clock that ticks every TICKNS from `origin` (times in
// nanoseconds). A frame that ran long simply misses ticks: the next wait ends at the next tick
// of the same clock, so late frames never bunch up to catch up.
constexpr int64_t nexttick(int64_t origin, int64_t now) {
    if (now < origin) return origin;
    return origin + ((now - origin) / TICKNS + 1) * TICKNS;
}

}  // namespace zr

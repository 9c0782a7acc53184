// Stop signals (SIGINT, SIGTERM) noted instead of ending the program at once, while they are
// caught: the program then ends its own way, where nothing is half done (a battle recorded whole,
// a file not left half made).
#pragma once

#include <signal.h>

namespace zr {

class StopSignals {
public:
    StopSignals() = default;
    ~StopSignals() { release(); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // From now on a stop signal is only noted.
    void catchthem();
    // The signals' usual effect back; one noted and not taken is forgotten, as the program is
    // ending anyway.
    void release();
    // Whether a stop signal came since the last look; the look takes it.
    static bool take();

private:
    bool catching_ = false;
    struct sigaction oldint_ = {}, oldterm_ = {};
};

}  // namespace zr

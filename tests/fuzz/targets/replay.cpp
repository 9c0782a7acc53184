// A recording from anywhere: refused with one line, or read, written again to the same
// recording, and rebuilt and rerun (its first frames) without harm.
#include "session/replay.h"

#include <memory>
#include <string>
#include <vector>

#include "fuzzing.h"

using namespace zr;

namespace {
std::unique_ptr<BattleState> battle;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    battle = std::make_unique<BattleState>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Replay r;
    std::string error;
    if (!decodereplay(data, size, r, error)) {
        fuzz::require(!error.empty() && error.find('\n') == std::string::npos,
                      "a refused recording says why in one line");
        return 0;
    }
    const std::vector<uint8_t> again = encodereplay(r);
    Replay back;
    fuzz::require(decodereplay(again.data(), again.size(), back, error) && back == r,
                  "a recording read and written again reads back the same");
    if (!buildbattle(r.start, *battle, nullptr, error)) {
        fuzz::require(!error.empty(), "a start that is no battle says why");
        return 0;
    }
    ReplaySource source(r);
    DriftCheck drift(r);
    for (int f = 0; f < 70 && !source.done(); ++f) {
        step(*battle, source.advance());
        drift.check(source.frame(), *battle);
    }
    return 0;
}

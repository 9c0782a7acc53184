// Recorded battles: what a battle started from, the frame inputs where they changed, a state hash
// every 64 frames and at the end, and how the battle ended. docs/replays.md has the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input/source.h"
#include "session/battleloop.h"
#include "session/battlestart.h"
#include "sim/state.h"
#include "sim/step.h"

namespace zr {

constexpr uint8_t REPLAYVERSION = 1;
constexpr int HASHEVERY = 64;
// Bounds for files read from anywhere: a day of play, and a file size far above any real one.
constexpr uint32_t MAXREPLAYFRAMES = 24u * 3600u * 71u;
constexpr size_t MAXREPLAYBYTES = size_t{16} << 20;

// From frame `frame` on, cursor `cursor` (0..25) has direction bits `dirs`.
struct InputChange {
    uint32_t frame = 0;
    uint8_t cursor = 0;
    uint8_t dirs = 0;
    bool operator==(const InputChange&) const = default;
};

struct Replay {
    BattleStart start;
    std::vector<InputChange> changes;  // by frame, then by cursor; each one a real change
    uint32_t frames = 0;               // frames played: frame `frames` asked for the end
    BattleEnd how = BattleEnd::Closed;
    std::vector<uint64_t> marks;  // statehash after frames 64, 128, ... (frames / 64 of them)
    uint64_t endhash = 0;         // statehash after the last frame played

    bool operator==(const Replay&) const = default;
};

std::vector<uint8_t> encodereplay(const Replay& r);
// On failure: false and one line in error (truncated, corrupt, wrong version, oversized).
bool decodereplay(const uint8_t* p, size_t n, Replay& out, std::string& error);
// Reads a recording file through the bounded reader; the error names the file.
bool readreplay(const std::string& path, Replay& out, std::string& error);

// What a recording may hold: what every reader takes (smaller limits for tests).
struct RecordLimits {
    uint32_t frames = MAXREPLAYFRAMES;
    size_t bytes = MAXREPLAYBYTES;
};

// Collects a battle as it is played. Allocates only at its checkpoints (every CHECKPOINT frames)
// where it makes room for the frames up to the next one; stepped() itself never allocates.
class ReplayRecorder : public BattleObserver {
public:
    static constexpr uint32_t CHECKPOINT = 512;

    explicit ReplayRecorder(BattleStart start, RecordLimits limits = {});
    // Past the limits the battle goes on unrecorded: the recording keeps the frames that fit.
    void stepped(const BattleState& s, const FrameInputs& in) override;
    // The recording as it stands, ended as `how`; s is the battle after its last frame.
    const Replay& finish(BattleEnd how, const BattleState& s);
    // Right after a frame that ends a checkpoint period or is the last one that fits, the
    // recording up to it as a closed battle, to be written in case nothing more comes; null at
    // any other frame.
    const Replay* checkpoint();
    const Replay& replay() const { return r_; }
    // A frame came past the limits: the recording ends before it, as a closed battle.
    bool full() const { return full_; }

private:
    void makeroom();
    Replay r_;
    uint8_t dirs_[26] = {};
    RecordLimits limits_;
    size_t size_ = 0;         // the encoded recording's size so far
    uint32_t lastgroup_ = 0;  // the frame of the last group of inputs
    bool last_ = false;       // the frame just recorded is the last that fits
    bool full_ = false;
};

// Plays a recording's inputs back: frame after frame its direction bits, then at the end the
// Enter or Escape that ended it (a closed battle ends with Escape, which nobody pressed).
class ReplaySource : public InputSource {
public:
    explicit ReplaySource(const Replay& r) : r_(r) {}
    FrameInputs next(const BattleState& s) override;
    uint32_t frame() const { return frame_; }  // the frame the next call gives
    bool done() const { return frame_ >= r_.frames; }
    // Advances without a battle (for listings): the inputs of the next frame.
    FrameInputs advance();

private:
    const Replay& r_;
    uint32_t frame_ = 0;
    size_t at_ = 0;
    uint8_t dirs_[26] = {};
};

// Compares a rerun with the recording's hashes: call after each frame with the number of
// frames played so far. Remembers the first frame whose mark differs.
class DriftCheck {
public:
    explicit DriftCheck(const Replay& r) : r_(r) {}
    void check(uint32_t played, const BattleState& s);
    bool drifted() const { return bad_ != 0; }
    uint32_t firstbad() const { return bad_; }  // frames played at the first differing mark
    std::string message() const;

private:
    const Replay& r_;
    uint32_t bad_ = 0;
};

}  // namespace zr

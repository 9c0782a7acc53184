// Where the battles of a run are recorded, and the observer that writes one battle's recording
// while it is played: rewritten whole every few seconds and at its end, so that a kill at any
// moment leaves no file or a readable one.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "session/replay.h"

namespace zr {

constexpr int KEEPREPLAYS = 20;

class ReplayTarget {
public:
    // Nothing is recorded (tests, tools).
    static ReplayTarget none() { return ReplayTarget(Kind::None, ""); }
    // Files named by date, time and map in dir, the oldest of them beyond KEEPREPLAYS removed;
    // files named otherwise are never touched.
    static ReplayTarget folder(std::string dir) { return ReplayTarget(Kind::Folder, dir); }
    // The game's folder: ${XDG_STATE_HOME:-~/.local/state}/zr/replays; none without a home.
    static ReplayTarget statefolder();
    // FILE for the first battle of the run, FILE.2, FILE.3... for the next ones.
    static ReplayTarget files(std::string base) { return ReplayTarget(Kind::Files, base); }

    bool active() const { return kind_ != Kind::None; }
    // The path of the next battle's recording, one not in use yet in a folder; "" when none.
    // Another game may take the same name meanwhile: a folder's names are claimed when the file
    // is first written (see fresh()).
    std::string nextpath(const std::string& mapname, std::time_t when);
    // Whether a recording's file must be a new one: in a folder, where other games write too, a
    // name found taken at the first write gives way to the next number; FILE is replaced.
    bool fresh() const { return kind_ == Kind::Folder; }
    // Removes the game-named recordings of a folder target beyond the newest KEEPREPLAYS.
    void prune() const;

private:
    enum class Kind { None, Folder, Files };
    ReplayTarget(Kind k, std::string where) : kind_(k), where_(std::move(where)) {}
    Kind kind_;
    std::string where_;
    int battles_ = 0;
};

// Whether a file name is one the game gave a recording (date_time_map.zrr).
bool gamenamed(const std::string& name);
// The name of a battle's recording when A.zrr is taken, N = 2, 3, ...: A-N.zrr.
std::string numbered(const std::string& path, int n);

// Records one battle into one file. A checkpoint's file is written by a thread of its own, so
// that the frame does not wait for the disk; the end's is written at once, after it.
class ReplayWriter : public BattleObserver {
public:
    // Past the limits (ReplayRecorder) the battle goes on unrecorded, said once on stderr.
    // fresh: the first write takes path only when nobody has, or else the next free number.
    ReplayWriter(BattleStart start, std::string path, bool fresh = false, RecordLimits limits = {});
    ~ReplayWriter() override;
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;
    void stepped(const BattleState& s, const FrameInputs& in) override;
    // Waits until the last checkpoint's file is written.
    void flush() {
        if (checkpoint_.joinable()) checkpoint_.join();
    }
    // Writes the whole recording; false (reported once on stderr) when the file could not be.
    bool finish(BattleEnd how, const BattleState& s);
    // The file written to; after flush(), since the first write may renumber it.
    const std::string& path() const { return path_; }

private:
    bool write(const std::vector<uint8_t>& bytes);
    ReplayRecorder recorder_;
    std::thread checkpoint_;
    std::string path_;
    std::string given_;  // the name the battle was given, which taken names are numbered from
    bool fresh_;
    bool failed_ = false;
    bool saidfull_ = false;
};

// The recording of a battle about to be played: its start completed with the map file's bytes
// and name and the first frame's hash, and checked by rebuilding the battle from it. Null, with
// one line on stderr, when the battle cannot be recorded; the battle is played all the same.
// The start of a battle about to be played completed with the map file's bytes and name and the
// first frame's hash, and checked by rebuilding the battle from it; false with one line in error.
bool completestart(BattleStart& start, const std::string& mapfile, const BattleState& first,
                   std::string& error);
// The recording of a battle from a start that is complete (one sent by another machine); null
// when the target records nothing.
std::unique_ptr<ReplayWriter> recordstart(ReplayTarget& target, BattleStart start);

std::unique_ptr<ReplayWriter> beginrecording(ReplayTarget& target, BattleStart start,
                                             const std::string& mapfile, const BattleState& first);

}  // namespace zr

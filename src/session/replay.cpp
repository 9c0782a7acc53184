#include "session/replay.h"

#include <cstring>

#include "platform/files.h"
#include "session/bytes.h"
#include "sim/hash.h"

namespace zr {

namespace {

constexpr uint8_t MAGIC[4] = {'Z', 'R', 'R', 'P'};

// These numbers are the file's own, independent of the enum's values; decodereplay maps them back
// and must change together with this.
uint8_t endcode(BattleEnd how) {
    return how == BattleEnd::Enter ? 0 : how == BattleEnd::Escape ? 1 : 2;
}

bool fail(std::string& error, const std::string& what) {
    error = what;
    return false;
}

}  // namespace

std::vector<uint8_t> encodereplay(const Replay& r) {
    std::vector<uint8_t> out(MAGIC, MAGIC + 4);
    putle(out, REPLAYVERSION, 1);
    // Encoded into a buffer of its own because its length has to stand in front of it.
    std::vector<uint8_t> start;
    encodestart(r.start, start);
    putle(out, start.size(), 4);
    out.insert(out.end(), start.begin(), start.end());
    putle(out, r.frames, 4);
    putle(out, endcode(r.how), 1);

    // The changes in groups of one frame: the frames since the last group, how many cursors,
    // then each cursor's number and new bits.
    std::vector<uint8_t> inputs;
    uint32_t last = 0;
    for (size_t i = 0; i < r.changes.size();) {
        const uint32_t frame = r.changes[i].frame;
        size_t j = i;
        while (j < r.changes.size() && r.changes[j].frame == frame) ++j;
        // The distance is from the previous group, and from 0 for the first. Changes at frames 5,
        // 5 and 9 give distance 5 with count 2, then distance 4 with count 1.
        putvarint(inputs, frame - last);
        putle(inputs, j - i, 1);
        for (; i < j; ++i) {
            putle(inputs, r.changes[i].cursor, 1);
            putle(inputs, r.changes[i].dirs, 1);
        }
        last = frame;
    }
    putle(out, inputs.size(), 4);
    out.insert(out.end(), inputs.begin(), inputs.end());
    putle(out, r.marks.size(), 4);
    for (uint64_t h : r.marks) putle(out, h, 8);
    putle(out, r.endhash, 8);
    return out;
}

// Fields are stored in out as they are read, so after a failure it may hold part of a recording.
// Lengths and counts are checked before they size a list.
bool decodereplay(const uint8_t* p, size_t n, Replay& out, std::string& error) {
    if (n > MAXREPLAYBYTES)
        return fail(error, "oversized: " + std::to_string(n) + " bytes, the limit is " +
                               std::to_string(MAXREPLAYBYTES));
    ByteReader r(p, n);
    const uint8_t* magic = r.take(4);
    if (!magic) return fail(error, "truncated: too short for a recording");
    if (std::memcmp(magic, MAGIC, 4) != 0) return fail(error, "not a recording");
    const uint8_t version = r.u8();
    // A short read yields 0, so the shortfall must be tested before the value, or a cut file would
    // be reported as a wrong version.
    if (!r.ok()) return fail(error, "truncated: no version");
    if (version != REPLAYVERSION)
        return fail(error, "wrong version: " + std::to_string(version) + " (this program reads " +
                               std::to_string(REPLAYVERSION) + ")");
    const uint32_t startlen = r.u32();
    const uint8_t* startbytes = r.take(startlen);
    if (!r.ok()) return fail(error, "truncated in the battle start");
    size_t used = 0;
    std::string why;
    if (!decodestart(startbytes, startlen, out.start, &used, why)) {
        // The start's own length was there, so a shortfall inside it is damage, not a cut.
        return fail(error, "corrupt: " + why);
    }
    if (used != startlen) return fail(error, "corrupt: battle start of the wrong length");

    out.frames = r.u32();
    const uint8_t how = r.u8();
    if (!r.ok()) return fail(error, "truncated after the battle start");
    if (out.frames > MAXREPLAYFRAMES)
        return fail(error, "oversized: " + std::to_string(out.frames) + " frames");
    if (how > 2) return fail(error, "corrupt: unknown ending " + std::to_string(how));
    out.how = how == 0 ? BattleEnd::Enter : how == 1 ? BattleEnd::Escape : BattleEnd::Closed;

    const uint32_t inputlen = r.u32();
    const uint8_t* inputs = r.take(inputlen);
    if (!r.ok()) return fail(error, "truncated in the inputs");
    // Every change takes two bytes at least: the list is bounded by the file.
    out.changes.clear();
    out.changes.reserve(inputlen / 2);
    ByteReader in(inputs, inputlen);
    uint8_t dirs[26] = {};
    uint32_t frame = 0;
    bool first = true;
    while (in.left() > 0) {
        uint32_t delta = 0;
        if (!in.varint(delta)) return fail(error, "corrupt: bad frame number in the inputs");
        // Only the first group may have distance 0, for a change on frame 0; later a 0 would
        // repeat a frame. The sum is widened to 64 bits because a large distance could wrap 32
        // bits and pass as an early frame.
        if ((!first && delta == 0) || uint64_t{frame} + delta >= out.frames)
            return fail(error, "corrupt: input frames out of order or past the end");
        frame += delta;
        first = false;
        const uint8_t count = in.u8();
        if (!in.ok() || count == 0 || count > 26) return fail(error, "corrupt: inputs");
        int lastcursor = -1;
        for (uint8_t k = 0; k < count; ++k) {
            const uint8_t cursor = in.u8(), bits = in.u8();
            if (!in.ok()) return fail(error, "corrupt: inputs cut short");
            // Cursors must rise within a group, which rules out duplicates, and the bits must
            // differ from those the cursor already holds, as they do when stepped records them.
            if (cursor > 25 || cursor <= lastcursor || bits > DIRALL || bits == dirs[cursor])
                return fail(error, "corrupt: input change at frame " + std::to_string(frame));
            lastcursor = cursor;
            dirs[cursor] = bits;
            out.changes.push_back(InputChange{frame, cursor, bits});
        }
    }

    const uint32_t nmarks = r.u32();
    if (!r.ok()) return fail(error, "truncated before the hashes");
    // The count follows from the frames, which were bounded above: 200 frames need 3 hashes. That
    // bounds the resize too.
    if (nmarks != out.frames / HASHEVERY)
        return fail(error, "corrupt: " + std::to_string(nmarks) + " hashes for " +
                               std::to_string(out.frames) + " frames");
    // The marks and the end hash are covered by this one test, so the reads below cannot run
    // short. For 3 marks it asks for 32 bytes.
    if (r.left() < size_t{nmarks} * 8 + 8) return fail(error, "truncated in the hashes");
    out.marks.resize(nmarks);
    for (uint64_t& h : out.marks) h = r.u64();
    out.endhash = r.u64();
    if (r.left() != 0) return fail(error, "corrupt: bytes after the end");
    return true;
}

bool readreplay(const std::string& path, Replay& out, std::string& error) {
    // The reader's own limit is the format's: its message then names the limit itself.
    ReadResult file = readfile(path, MAXREPLAYBYTES);
    if (!file.ok) return fail(error, file.error);
    if (!decodereplay(file.bytes.data(), file.bytes.size(), out, error)) {
        error = excerpt(path, 200) + ": " + error;
        return false;
    }
    return true;
}

ReplayRecorder::ReplayRecorder(BattleStart start, RecordLimits limits) : limits_(limits) {
    r_.start = std::move(start);
    // The recording of no frame: everything but the inputs' groups and the hashes, which
    // stepped() counts as they come.
    size_ = encodereplay(r_).size();
    makeroom();
}

void ReplayRecorder::makeroom() {
    // Room for every cursor changing on every frame up to the next checkpoint.
    r_.changes.reserve(r_.changes.size() + size_t{CHECKPOINT} * 26);
    r_.marks.reserve(r_.marks.size() + CHECKPOINT / HASHEVERY + 1);
}

namespace {

size_t varintsize(uint32_t v) {
    size_t n = 1;
    for (; v >= 0x80; v >>= 7) ++n;
    return n;
}

// The most a frame adds to a recording: a group of every cursor, and a hash.
constexpr size_t MAXFRAMEBYTES = 5 + 1 + 26 * 2 + 8;

}  // namespace

void ReplayRecorder::stepped(const BattleState& s, const FrameInputs& in) {
    if (last_) {
        full_ = true;
        return;
    }
    const uint32_t frame = r_.frames;
    size_t changed = 0;
    for (uint8_t c = 0; c < 26; ++c)
        if (in.dirs[c] != dirs_[c]) {
            dirs_[c] = in.dirs[c];
            r_.changes.push_back(InputChange{frame, c, in.dirs[c]});
            ++changed;
        }
    if (changed > 0) {
        size_ += varintsize(frame - lastgroup_) + 1 + 2 * changed;
        lastgroup_ = frame;
    }
    r_.frames = frame + 1;
    if (r_.frames % HASHEVERY == 0) {
        r_.endhash = statehash(s);
        r_.marks.push_back(r_.endhash);
        size_ += 8;
    }
    // Whether the next frame could go over a limit is known now, when this frame's hash can
    // still be taken as the end hash of a battle that goes on unrecorded.
    if (r_.frames == limits_.frames || size_ + MAXFRAMEBYTES > limits_.bytes) {
        last_ = true;
        r_.endhash = statehash(s);
    }
    if (r_.frames % CHECKPOINT == 0) makeroom();
}

const Replay* ReplayRecorder::checkpoint() {
    if (r_.frames == 0 || full_ || (r_.frames % CHECKPOINT != 0 && !last_)) return nullptr;
    r_.how = BattleEnd::Closed;
    return &r_;
}

const Replay& ReplayRecorder::finish(BattleEnd how, const BattleState& s) {
    if (full_) {
        // Cut off at the limit, with the hash of its last frame: what followed is not in it.
        r_.how = BattleEnd::Closed;
        return r_;
    }
    r_.how = how;
    r_.endhash = statehash(s);
    return r_;
}

FrameInputs ReplaySource::advance() {
    FrameInputs in;
    // Past the end the frame number stays put, so further calls repeat the same ending.
    if (frame_ >= r_.frames) {
        in.enter = r_.how == BattleEnd::Enter;
        in.escape = !in.enter;
        return in;
    }
    // Takes the changes of this frame and stops at the first later one. With changes at frames 5
    // and 9, frames 5 to 8 give the same bits.
    for (; at_ < r_.changes.size() && r_.changes[at_].frame == frame_; ++at_)
        dirs_[r_.changes[at_].cursor] = r_.changes[at_].dirs;
    std::memcpy(in.dirs, dirs_, sizeof dirs_);
    ++frame_;
    return in;
}

FrameInputs ReplaySource::next(const BattleState&) { return advance(); }

void DriftCheck::check(uint32_t played, const BattleState& s) {
    // 0 in bad_ means no drift, so a call before any frame must not be recorded as one. After the
    // first difference nothing more is hashed.
    if (bad_ != 0 || played == 0) return;
    // Mark k is stored at index k - 1: after 128 frames the second one, marks[1], is compared. The
    // size test keeps a rerun that outlasts the recording within the list.
    const bool mark = played % HASHEVERY == 0 && played / HASHEVERY <= r_.marks.size();
    const bool end = played == r_.frames;
    if (!mark && !end) return;
    const uint64_t h = statehash(s);
    if ((mark && h != r_.marks[played / HASHEVERY - 1]) || (end && h != r_.endhash)) bad_ = played;
}

std::string DriftCheck::message() const {
    if (bad_ == 0) return "";
    // Finds the last mark before the difference: 192 gives 128, and an end hash that differs at
    // 200 gives 192. A difference at 64 gives 0, the start.
    const uint32_t from = bad_ % HASHEVERY == 0 ? bad_ - HASHEVERY : bad_ - bad_ % HASHEVERY;
    return "drift: the battle differs from the recording after frame " + std::to_string(bad_) +
           " (it still agreed after frame " + std::to_string(from) + ")";
}

}  // namespace zr

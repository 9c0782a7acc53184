/*
 * Turns a Message into the bytes sent between machines and back, and refuses malformed ones in
 * both directions. A message is one kind byte followed by that kind's fields, which encode writes
 * through Writer and parse takes back through Reader in the same order, so a change to one side's
 * layout must be made on the other. The validity helpers serve both directions: encode answers a
 * bad message with no bytes, parse with false. Start and Setup messages carry larger blocks, which
 * are also encoded again after decoding and compared, so that each accepted block has a single
 * byte form.
 */
#include "net/message.h"

#include <cstring>
#include <initializer_list>

namespace zr::net {

namespace {

// Little-endian writing and bounded reading.
struct Writer {
    // Each wider write is made of two narrower ones, low half first, so the result does not depend
    // on the machine's own byte order: u32(0x01020304) appends 04 03 02 01.
    std::vector<uint8_t>& out;
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void u64(uint64_t v) {
        u32(uint32_t(v));
        u32(uint32_t(v >> 32));
    }
    void bytes(const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }
};

// A failed read clears ok for good: later reads give 0 or null and leave p alone. Callers can
// therefore read several fields in a row and test once at the end, as long as they do not act on a
// value before that test.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool ok = true;
    bool take(size_t n) {
        if (!ok || left < n) return ok = false;
        return true;
    }
    uint8_t u8() {
        if (!take(1)) return 0;
        left--;
        return *p++;
    }
    uint16_t u16() {
        // The low byte is read in a statement of its own because the operands of | have no fixed
        // order of evaluation; two reads in one expression could swap the bytes. The wider reads
        // do the same.
        const uint16_t lo = u8();
        return uint16_t(lo | u8() << 8);
    }
    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | uint32_t(u16()) << 16;
    }
    uint64_t u64() {
        const uint64_t lo = u32();
        return lo | uint64_t(u32()) << 32;
    }
    // Gives a pointer into the input itself, not a copy, so callers copy what they keep.
    const uint8_t* bytes(size_t n) {
        if (!take(n)) return nullptr;
        const uint8_t* at = p;
        p += n;
        left -= n;
        return at;
    }
    // True when everything was read and nothing is left over.
    bool whole() const { return ok && left == 0; }
};

// One bit for each of the 26 cursors, bits 0 to 25; a mask with a higher bit set is refused.
constexpr uint32_t ALLCURSORS = (1u << 26) - 1;

// At the limits, first is 2147483647 and frames 1073741823; their sum, 3221225470, still leaves
// over a billion numbers before a 32-bit count wraps.
bool validstart(const StartData& s) {
    if (s.delay < 1 || s.delay > MAXBATCH) return false;
    // Frame numbers of the whole battle, and of the window beyond it, stay 32-bit counts.
    if (s.first > UINT32_MAX / 2 || s.frames > UINT32_MAX / 4) return false;
    for (const uint8_t o : s.owner)
        if (o >= MAXMACHINES) return false;
    const BattleStart& b = s.battle;
    return !b.map.empty() && b.map.size() <= MAPLIMIT && b.percent >= 0 && b.percent <= 100 &&
           !b.mapname.empty() && b.mapname.size() <= MAXMAPNAME;
}

// The battle goes last and without a length of its own: readstart takes the rest of the message as
// the battle.
void writestart(Writer& w, const StartData& s) {
    w.u32(s.first);
    w.u32(s.frames);
    w.u8(s.delay);
    w.bytes(s.owner, sizeof s.owner);
    encodestart(s.battle, w.out);
}

bool readstart(Reader& r, StartData& s) {
    s.first = r.u32();
    s.frames = r.u32();
    s.delay = r.u8();
    const uint8_t* owner = r.bytes(sizeof s.owner);
    // This also catches a failure in the three reads above, since bytes gives null once ok is
    // false.
    if (owner == nullptr) return false;
    std::memcpy(s.owner, owner, sizeof s.owner);
    size_t used = 0;
    std::string error;
    // decodestart works on the remaining bytes without moving the reader, so r.p still marks the
    // battle's first byte for the comparison below.
    if (!decodestart(r.p, r.left, s.battle, &used, error) || used != r.left) return false;
    if (!validstart(s)) return false;
    // One form for one start: bytes that decode but would encode otherwise (a run split in two,
    // a number written long) are refused, so what is accepted is exactly what a host sends.
    std::vector<uint8_t> again;
    encodestart(s.battle, again);
    return again.size() == used && std::memcmp(again.data(), r.p, used) == 0;
}

// The 13 people positions are position 0 plus two columns for each of the six colours.
constexpr uint8_t PANELS = 4, PLACES = 24, TEAMS = 6, PEOPLEPLACES = 13, LEVELS = 4;

bool validsetup(const SetupView& v) {
    if (v.panel >= PANELS || v.curx >= PLACES || v.cury >= TEAMS || v.peoplex >= PEOPLEPLACES ||
        v.keyx >= 26 || v.map.size() > MAPLIMIT)
        return false;
    for (const uint8_t l : v.levels)
        if (l >= LEVELS) return false;
    // Settings bytes in the one form a settings image takes: places 0..26, keys and map number as
    // the settings keep them.
    Settings set;
    // Decoding turns out-of-range values into 0, so they show up as a difference afterwards: a
    // place of 27 comes back as 0 and the comparison fails. All SETTINGSSIZE bytes are decoded, so
    // nothing of the fresh Settings remains in the result.
    decodesettings(v.settings, SETTINGSSIZE, set);
    uint8_t again[SETTINGSSIZE];
    encodesettings(set, again);
    return std::memcmp(again, v.settings, SETTINGSSIZE) == 0;
}

void writesetup(Writer& w, const SetupView& v) {
    w.bytes(v.settings, SETTINGSSIZE);
    // readsetup lists these five in the same order; the two lists must change together.
    for (const uint8_t b : {v.panel, v.curx, v.cury, v.peoplex, v.keyx}) w.u8(b);
    w.bytes(v.levels, sizeof v.levels);
    w.u32(v.noise);
    w.u16(v.band);
    w.u32(uint32_t(v.map.size()));
    w.bytes(v.map.data(), v.map.size());
}

bool readsetup(Reader& r, SetupView& v) {
    const uint8_t* settings = r.bytes(SETTINGSSIZE);
    if (settings == nullptr) return false;
    std::memcpy(v.settings, settings, SETTINGSSIZE);
    for (uint8_t* b : {&v.panel, &v.curx, &v.cury, &v.peoplex, &v.keyx}) *b = r.u8();
    const uint8_t* levels = r.bytes(sizeof v.levels);
    if (levels == nullptr) return false;
    std::memcpy(v.levels, levels, sizeof v.levels);
    v.noise = r.u32();
    v.band = r.u16();
    const uint32_t size = r.u32();
    // The size must match the bytes left exactly, and this is tested before the map is copied, so
    // a false size can neither read past the input nor ask for a huge allocation.
    if (!r.ok || size > MAPLIMIT || size != r.left) return false;
    v.map.assign(r.p, r.p + size);
    // The copy above did not move the reader; without this step whole() would find the map's bytes
    // left over.
    r.bytes(size);
    return r.whole() && validsetup(v);
}

}  // namespace

bool validcode(std::string_view code) {
    if (code.size() < size_t(CODEMIN) || code.size() > size_t(CODEMAX)) return false;
    for (const char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Two cursors share a byte, the even index in the low four bits and the odd one in the high four:
// indices 4 and 5 go into byte 2. The 26 cursors fill bytes 0 to 12, and byte 13 holds Enter in
// bit 0 and Escape in bit 1, so out needs room for 14 bytes.
void pack(const FrameInputs& in, uint8_t* out) {
    for (int i = 0; i < 13; i++)
        out[i] = uint8_t((in.dirs[2 * i] & DIRALL) | (in.dirs[2 * i + 1] & DIRALL) << 4);
    out[13] = uint8_t((in.enter ? 1 : 0) | (in.escape ? 2 : 0));
}

bool unpack(const uint8_t* p, FrameInputs& out) {
    for (int i = 0; i < 13; i++) {
        out.dirs[2 * i] = p[i] & DIRALL;
        out.dirs[2 * i + 1] = p[i] >> 4;
    }
    // Only the two flag bits may be set. The directions are already stored by now, so out is
    // partly overwritten when this fails.
    if (p[13] > 3) return false;
    out.enter = (p[13] & 1) != 0;
    out.escape = (p[13] & 2) != 0;
    return true;
}

// Writes straight into the caller's buffer, which must hold 6 + count * PACKEDFRAME bytes: the
// kind, the first frame's number in four bytes, the count, then the frames. A count out of range
// writes nothing and gives 0.
size_t encodeinputs(uint32_t first, const FrameInputs* frames, int count, uint8_t* out) {
    if (count < 1 || count > MAXBATCH) return 0;
    out[0] = uint8_t(Kind::Inputs);
    for (int i = 0; i < 4; i++) out[1 + i] = uint8_t(first >> (8 * i));
    out[5] = uint8_t(count);
    for (int i = 0; i < count; i++) pack(frames[i], out + 6 + i * PACKEDFRAME);
    return 6 + size_t(count) * PACKEDFRAME;
}

std::vector<uint8_t> encode(const Message& m) {
    std::vector<uint8_t> out;
    Writer w{out};
    w.u8(uint8_t(m.kind));
    switch (m.kind) {
        case Kind::Hello:
            if (!validcode(m.code) || (m.cursors & ~ALLCURSORS)) return {};
            w.u16(m.protocol);
            w.u8(uint8_t(m.code.size()));
            w.bytes(reinterpret_cast<const uint8_t*>(m.code.data()), m.code.size());
            w.u32(m.cursors);
            break;
        case Kind::Welcome:
            if (m.seat < 1 || m.seat >= MAXMACHINES) return {};
            w.u8(m.seat);
            break;
        case Kind::Refuse:
            if (m.why < uint8_t(RefuseWhy::Code) || m.why > uint8_t(RefuseWhy::Busy)) return {};
            w.u8(m.why);
            break;
        case Kind::Start:
            if (!validstart(m.start)) return {};
            writestart(w, m.start);
            break;
        case Kind::Inputs:
            // Makes room for the largest batch before encodeinputs writes, then cuts to the length
            // it returns. It writes the kind byte again at position 0, and a refused count leaves
            // the vector empty, as with the other kinds.
            out.resize(INPUTSLIMIT);
            out.resize(encodeinputs(m.frame, m.inputs, m.count, out.data()));
            break;
        case Kind::Hashes:
            if (m.count < 1 || m.count > HASHBATCH) return {};
            w.u32(m.frame);
            w.u8(m.count);
            for (int i = 0; i < m.count; i++) w.u64(m.hashes[i]);
            break;
        case Kind::Dropped:
            if (m.seat < 1 || m.seat >= MAXMACHINES || m.why < uint8_t(DropWhy::Silent) ||
                m.why > uint8_t(DropWhy::NoInputs) || (m.cursors & ~ALLCURSORS))
                return {};
            w.u8(m.seat);
            w.u8(m.why);
            w.u32(m.frame);
            w.u32(m.cursors);
            break;
        case Kind::Done:
            w.u32(m.frame);
            break;
        case Kind::End:
            if (m.why < uint8_t(EndHow::Finished) || m.why > uint8_t(EndHow::HostLeft)) return {};
            w.u8(m.why);
            w.u32(m.frame);
            break;
        case Kind::Ping:
        case Kind::Pong:
            w.u32(m.stamp);
            break;
        case Kind::Setup:
            if (!validsetup(m.setup)) return {};
            writesetup(w, m.setup);
            break;
        case Kind::Takeover:
            // A mask of the six colours with at least one set, so 1 to 63.
            if (m.colours == 0 || m.colours >= 1u << 6) return {};
            w.u8(m.colours);
            w.u32(m.frame);
            break;
        default:
            return {};
    }
    return out;
}

// Fields are stored as they are read, so m may be half filled when this returns false; on success,
// fields that the kind does not use keep what they held.
bool parse(const uint8_t* data, size_t size, Message& m) {
    if (data == nullptr || size == 0 || size > MESSAGELIMIT) return false;
    Reader r{data + 1, size - 1};
    m.kind = Kind(data[0]);
    switch (m.kind) {
        case Kind::Hello: {
            m.protocol = r.u16();
            const uint8_t length = r.u8();
            const uint8_t* code = r.bytes(length);
            if (code == nullptr) return false;
            m.code.assign(reinterpret_cast<const char*>(code), length);
            m.cursors = r.u32();
            // The code is checked only for its form here; whether it is the session's is the
            // host's business, and a joiner of another version may still be told so.
            return r.whole() && validcode(m.code) && (m.cursors & ~ALLCURSORS) == 0;
        }
        case Kind::Welcome:
            m.seat = r.u8();
            return r.whole() && m.seat >= 1 && m.seat < MAXMACHINES;
        case Kind::Refuse:
            m.why = r.u8();
            return r.whole() && m.why >= uint8_t(RefuseWhy::Code) &&
                   m.why <= uint8_t(RefuseWhy::Busy);
        case Kind::Start:
            return readstart(r, m.start);
        case Kind::Inputs: {
            m.frame = r.u32();
            m.count = r.u8();
            // With exactly count frames left, bytes cannot return null in the loop below, which
            // unpack relies on since it does not test its pointer.
            if (!r.ok || m.count < 1 || m.count > MAXBATCH || r.left != m.count * PACKEDFRAME)
                return false;
            for (int i = 0; i < m.count; i++)
                if (!unpack(r.bytes(PACKEDFRAME), m.inputs[i])) return false;
            // The last frame must be a frame number too.
            return r.whole() && m.frame <= UINT32_MAX - m.count;
        }
        case Kind::Hashes:
            m.frame = r.u32();
            m.count = r.u8();
            // Two hashes, for example, need exactly 16 bytes after the count.
            if (!r.ok || m.count < 1 || m.count > HASHBATCH || r.left != m.count * 8u) return false;
            for (int i = 0; i < m.count; i++) m.hashes[i] = r.u64();
            return r.whole() && m.frame <= UINT32_MAX - m.count;
        case Kind::Dropped:
            m.seat = r.u8();
            m.why = r.u8();
            m.frame = r.u32();
            m.cursors = r.u32();
            return r.whole() && m.seat >= 1 && m.seat < MAXMACHINES &&
                   m.why >= uint8_t(DropWhy::Silent) && m.why <= uint8_t(DropWhy::NoInputs) &&
                   (m.cursors & ~ALLCURSORS) == 0;
        case Kind::Done:
            m.frame = r.u32();
            return r.whole();
        case Kind::End:
            m.why = r.u8();
            m.frame = r.u32();
            return r.whole() && m.why >= uint8_t(EndHow::Finished) &&
                   m.why <= uint8_t(EndHow::HostLeft);
        case Kind::Ping:
        case Kind::Pong:
            m.stamp = r.u32();
            return r.whole();
        case Kind::Setup:
            return readsetup(r, m.setup);
        case Kind::Takeover:
            m.colours = r.u8();
            m.frame = r.u32();
            return r.whole() && m.colours != 0 && m.colours < 1u << 6;
    }
    // Reached for a kind byte that no case takes.
    return false;
}

}  // namespace zr::net

// Little-endian fields into and out of byte strings, for the formats the sessions write and read.
// The reader stops at the first shortfall instead of reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zr {

inline void putle(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

class ByteReader {
public:
    ByteReader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    size_t used() const { return at_; }
    size_t left() const { return n_ - at_; }
    const uint8_t* take(size_t k) {
        if (!ok_ || k > left()) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* q = p_ + at_;
        at_ += k;
        return q;
    }
    uint64_t le(size_t k) {
        const uint8_t* q = take(k);
        uint64_t v = 0;
        if (q)
            for (size_t i = 0; i < k; ++i) v |= uint64_t{q[i]} << (8 * i);
        return v;
    }
    uint8_t u8() { return uint8_t(le(1)); }
    uint16_t u16() { return uint16_t(le(2)); }
    int16_t i16() { return int16_t(u16()); }
    uint32_t u32() { return uint32_t(le(4)); }
    uint64_t u64() { return le(8); }
    // An unsigned LEB128 number of at most five bytes that fits 32 bits; false when it does not.
    bool varint(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 5; ++i) {
            const uint8_t b = u8();
            if (!ok_) return false;
            if (i == 4 && b > 0x0F) return false;
            v |= uint32_t(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }

private:
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
    bool ok_ = true;
};

inline void putvarint(std::vector<uint8_t>& out, uint32_t v) {
    while (v >= 0x80) {
        out.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

}  // namespace zr

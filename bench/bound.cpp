/*
 * Does the same memory work on a BoundBlock in two ways: eight passes that add one to a single
 * word of each square, then one fill of the page with the byte 0x31. boundframe takes one word or
 * one 64-bit store at a time. floorframe asks floorwidth at run time which vectors the processor
 * has and picks the matching variant, or falls back to boundframe off x86-64. floorname goes by
 * the same choice, so the label fits the code that ran.
 */
#include "bound.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zr::bench {

namespace {

// Word `word` of each of n squares plus one, one square at a time.
void scalarpass(uint16_t* p, long n) {
#if defined(__x86_64__)
    // One memory add per square: the loop the compiler may not touch.
    asm volatile(
        ".p2align 5\n"
        "1:\n\t"
        "addw $1, (%[p])\n\t"
        "addq $16, %[p]\n\t"
        "decq %[n]\n\t"
        "jnz 1b"
        : [p] "+r"(p), [n] "+r"(n)
        :
        : "memory", "cc");
#else
    for (long i = 0; i < n; ++i, p += 8) {
        uint16_t v = *p;
        asm volatile("" : "+r"(v));  // one word at a time: nothing to vectorise across
        *p = static_cast<uint16_t>(v + 1);
    }
#endif
}

// The x86-64 loop tests its count only after a store, so bytes must be at least 8; a remainder
// below 8 stays unwritten. The page's 64000 bytes take 8000 stores.
void scalarpage(uint8_t* page, long bytes) {
    long n = bytes / 8;
#if defined(__x86_64__)
    const uint64_t v = 0x3131313131313131ull;
    asm volatile(
        ".p2align 5\n"
        "1:\n\t"
        "movq %[v], (%[p])\n\t"
        "addq $8, %[p]\n\t"
        "decq %[n]\n\t"
        "jnz 1b"
        : [p] "+r"(page), [n] "+r"(n)
        : [v] "r"(v)
        : "memory", "cc");
#else
    for (long i = 0; i < n; ++i) {
        uint64_t v = 0x3131313131313131ull;
        // Hides the constant from the compiler, which could otherwise turn the loop into a wide
        // fill.
        asm volatile("" : "+r"(v));
        __builtin_memcpy(page + 8 * i, &v, 8);
    }
#endif
}

#if defined(__x86_64__)
// The passes with whole squares: a vector of squares gets one added in its word `word` only.
__attribute__((target("avx512f,avx512bw"))) void floor64(BoundBlock& b) {
    for (int pass = 0; pass < 8; ++pass) {
        // Passes 0 to 7 take words 2, 3, 4, 5, 6, 7, 2, 3, so words 0 and 1 are never touched. For
        // word 2, lanes 2, 10, 18 and 26 hold the one: the same word in four squares.
        const int word = 2 + pass % 6;
        alignas(64) uint16_t lanes[32] = {};
        for (int q = 0; q < 4; ++q) lanes[8 * q + word] = 1;
        const __m512i inc = _mm512_load_si512(lanes);
        for (int i = 0; i < BOUNDSQUARES * 8; i += 32) {
            __m512i* q = reinterpret_cast<__m512i*>(b.words + i);
            _mm512_store_si512(q, _mm512_add_epi16(_mm512_load_si512(q), inc));
        }
        // The compiler must take memory as read here, so it cannot merge this pass with the next.
        asm volatile("" ::: "memory");
    }
    const __m512i v = _mm512_set1_epi8(0x31);
    for (int i = 0; i < BOUNDPAGE; i += 64)
        _mm512_store_si512(reinterpret_cast<__m512i*>(b.page + i), v);
    asm volatile("" ::: "memory");
}

// May run only where floorwidth has found AVX2, since the target attribute allows those
// instructions whatever the build flags. A vector holds two squares.
__attribute__((target("avx2"))) void floor32(BoundBlock& b) {
    for (int pass = 0; pass < 8; ++pass) {
        const int word = 2 + pass % 6;
        alignas(32) uint16_t lanes[16] = {};
        lanes[word] = lanes[8 + word] = 1;
        const __m256i inc = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
        for (int i = 0; i < BOUNDSQUARES * 8; i += 16) {
            __m256i* q = reinterpret_cast<__m256i*>(b.words + i);
            _mm256_store_si256(q, _mm256_add_epi16(_mm256_load_si256(q), inc));
        }
        asm volatile("" ::: "memory");
    }
    const __m256i v = _mm256_set1_epi8(0x31);
    for (int i = 0; i < BOUNDPAGE; i += 32)
        _mm256_store_si256(reinterpret_cast<__m256i*>(b.page + i), v);
    asm volatile("" ::: "memory");
}

// Needs no target attribute: SSE2 belongs to every x86-64 processor. A vector is exactly one
// square.
void floor16(BoundBlock& b) {
    for (int pass = 0; pass < 8; ++pass) {
        const int word = 2 + pass % 6;
        alignas(16) uint16_t lanes[8] = {};
        lanes[word] = 1;
        const __m128i inc = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        for (int i = 0; i < BOUNDSQUARES * 8; i += 8) {
            __m128i* q = reinterpret_cast<__m128i*>(b.words + i);
            _mm_store_si128(q, _mm_add_epi16(_mm_load_si128(q), inc));
        }
        asm volatile("" ::: "memory");
    }
    const __m128i v = _mm_set1_epi8(0x31);
    for (int i = 0; i < BOUNDPAGE; i += 16)
        _mm_store_si128(reinterpret_cast<__m128i*>(b.page + i), v);
    asm volatile("" ::: "memory");
}

// Widest first, as a processor with AVX-512 passes the AVX2 test too. The 512-bit add on 16-bit
// words needs avx512bw besides avx512f.
int floorwidth() {
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return 64;
    if (__builtin_cpu_supports("avx2")) return 32;
    return 16;
}
#endif

}  // namespace

void boundframe(BoundBlock& b) {
    for (int pass = 0; pass < 8; ++pass) scalarpass(b.words + 2 + pass % 6, BOUNDSQUARES);
    scalarpage(b.page, BOUNDPAGE);
}

void floorframe(BoundBlock& b) {
#if defined(__x86_64__)
    switch (floorwidth()) {
        case 64:
            return floor64(b);
        case 32:
            return floor32(b);
        default:
            return floor16(b);
    }
#else
    boundframe(b);
#endif
}

const char* floorname() {
#if defined(__x86_64__)
    switch (floorwidth()) {
        case 64:
            return "avx512";
        case 32:
            return "avx2";
        default:
            return "sse2";
    }
#else
    return "scalar";
#endif
}

}  // namespace zr::bench

/*
 * Moves the men one step across the field, in place. movesquare passes the field and fixed
 * strengths to boostsquare, which counts and marks the men, then lets each marked man move, strike
 * or heal one neighbour, chosen by his colour's gradient. Ties between neighbours go through
 * TABGOTO2, so fillgoto must have run before the first step; a table still at zero sends every
 * choice north-west.
 */
#include "battle/movement.h"

#include "display/pcx.h"
#include "frame/memory.h"

namespace zr {

int16_t updown = 0;
uint8_t TABGOTO2[256];

namespace {

constexpr int DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// The top three bits hold colour + 2, the low 13 the strength: bytes 0x90, 0x41 give 0x4190,
// colour 0 with strength 400.
inline uint16_t manWord(const ALLIN16* s) {
    return static_cast<uint16_t>(s->screendata[0] | (s->screendata[1] << 8));
}
inline void setManWord(ALLIN16* s, uint16_t w) {
    s->screendata[0] = static_cast<uint8_t>(w);
    s->screendata[1] = static_cast<uint8_t>(w >> 8);
}

struct Step {
    long off[8];  // neighbour j of a square, in squares
    uint16_t recharge, semidecharge, decharge;

    // Hit the man on T with strength D: he loses D, or takes the attacker's colour when he has
    // less than D left.
    static void hit(ALLIN16* m, ALLIN16* t, uint16_t d) {
        const uint16_t tw = manWord(t);
        const uint16_t h = tw & 0x1FFF;
        // Equality still spares him: at 400, a blow of 400 leaves strength 0 in his own colour. At
        // 100 he changes sides, with 800 merged into the attacker's low byte, so 800 to 1023.
        if (h >= d)
            setManWord(t, static_cast<uint16_t>((tw & 0xE000) | (h - d)));
        else
            setManWord(t, static_cast<uint16_t>((manWord(m) & 0xE0FF) | (2 * d)));
    }

    void onesquare(ALLIN16* m) const {
        const uint8_t s = m->screendata[2];
        // Needs a marked square (s at least 0x40), or k would be negative. The mark may be older
        // than the man's present colour: one converted earlier in this step still chooses by his
        // former colour.
        const int k = (s >> 5) - 2;
        const uint8_t side = s & 0xE0;
        const uint16_t g = m->gradient[k];
        unsigned lower = 0, level = 0, empty = 0, enemy = 0, friends = 0;
        for (int j = 0; j < 8; ++j) {
            const ALLIN16* n = m + off[j];
            const uint16_t gn = n->gradient[k];
            const uint8_t b = n->screendata[1];
            lower |= unsigned(gn < g) << j;
            level |= unsigned(gn <= g) << j;
            empty |= unsigned(b < 0x40) << j;
            friends |= unsigned(b >= 0x40 && (b & 0xE0) == side) << j;
            enemy |= unsigned(b >= 0x40 && (b & 0xE0) != side) << j;
        }
        // First match wins: advance, strike at full strength, sidestep, strike weakly, heal a
        // friend. Walls have no test here; only the gradient comparison keeps men off a square.
        unsigned c;
        if ((c = lower & empty)) {
            peacedep(m, m + off[TABGOTO2[c]]);
        } else if ((c = lower & enemy)) {
            hit(m, m + off[TABGOTO2[c]], decharge);
        } else if ((c = level & empty)) {
            peacedep(m, m + off[TABGOTO2[c]]);
        } else if ((c = level & enemy)) {
            hit(m, m + off[TABGOTO2[c]], semidecharge);
        } else if ((c = lower & friends) || (c = level & friends)) {
            hospital(m + off[TABGOTO2[c]]);
        }
    }

    static void peacedep(ALLIN16* m, ALLIN16* t) {
        setManWord(t, manWord(m));
        m->screendata[0] = m->screendata[2];
        m->screendata[1] = m->screendata[3];
    }

    void hospital(ALLIN16* t) const {
        const uint16_t tw = manWord(t);
        unsigned h = (tw & 0x1FFFu) + recharge;
        // A carry out of the 13 strength bits would alter the colour, so 8170 + 50 stops at 8191.
        if (h >= 8192) h = 8191;
        setManWord(t, static_cast<uint16_t>((tw & 0xE000) | h));
    }
};

}  // namespace

void fillgoto() {
    // Straight neighbours come before diagonals: mask 0x12 (north and east) gives 1, mask 0x05
    // gives 2.
    static constexpr int order[8] = {1, 4, 6, 3, 2, 7, 5, 0};
    for (int m = 0; m < 256; ++m) {
        TABGOTO2[m] = 0;  // north-west for the empty mask, which no decision uses
        for (int j : order)
            if (m & (1 << j)) {
                TABGOTO2[m] = static_cast<uint8_t>(j);
                break;
            }
    }
}

void boostsquare(int16_t SIZEX6, int16_t SIZEY6, int16_t UPDOWN6, int16_t RECHARGE6,
                 int16_t SEMIDECHARGE6, int16_t DECHARGE6, ALLIN16* TAB6) {
    if (SIZEX6 < 3 || SIZEY6 < 3) return;
    const long w = SIZEX6;
    Step st;
    for (int j = 0; j < 8; ++j) st.off[j] = DY[j] * w + DX[j];
    st.recharge = static_cast<uint16_t>(RECHARGE6);
    st.semidecharge = static_cast<uint16_t>(SEMIDECHARGE6);
    st.decharge = static_cast<uint16_t>(DECHARGE6);

    // Count the men and take the snapshot that decides who acts in this step.
    for (int16_t& h : HOWMANY) h = 0;
    for (long y = 1; y <= SIZEY6 - 2; ++y) {
        ALLIN16* row = TAB6 + y * w;
        for (long x = 1; x <= w - 2; ++x) {
            const uint8_t b = row[x].screendata[1];
            if (b >= 0x40) ++HOWMANY[(b >> 5) - 2];
            // A man entering a square unmarked here, or one already visited, is not met again, so
            // nobody acts twice in a step.
            row[x].screendata[2] = b;
        }
    }

    // Earlier men take free squares and land blows first, so the visiting order affects the
    // result.
    if ((UPDOWN6 & 1) == 0) {
        for (long y = 1; y <= SIZEY6 - 2; ++y)
            for (long x = 1; x <= w - 2; ++x) {
                ALLIN16* m = TAB6 + y * w + x;
                if (m->screendata[2] >= 0x40) st.onesquare(m);
            }
    } else {
        for (long y = SIZEY6 - 2; y >= 1; --y)
            for (long x = w - 2; x >= 1; --x) {
                ALLIN16* m = TAB6 + y * w + x;
                if (m->screendata[2] >= 0x40) st.onesquare(m);
            }
    }
}

void movesquare() {
    const int16_t u = updown;
    updown = static_cast<int16_t>(u + 1);
    boostsquare(sizex, sizey, static_cast<int16_t>(u & 1), 50, 25, 400, bigtab);
}

}  // namespace zr

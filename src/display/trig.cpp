/*
 * Builds cosine and sine tables of 1024 steps per turn on first use and answers each lookup from
 * them, dropping the angle's low six bits.
 */
#include "display/trig.h"

#include <cmath>

namespace zr {

void filltabval(TrigTables& t) {
    const double pi = 3.141592653589793;
    for (int k = 0; k < 1024; ++k) {
        const double x = (k * 64) * pi / 32768.0;
        // A cast truncates toward zero, which the table's telling entries rely on.
        t.tabcos[k] = static_cast<int32_t>(std::cos(x) * 65536.0);
        t.tabsin[k] = static_cast<int32_t>(std::sin(x) * 65536.0);
    }
}

const TrigTables& trigtables() {
    static const TrigTables tables = [] {
        TrigTables t;
        filltabval(t);
        return t;
    }();
    return tables;
}

// The unsigned cast keeps negative angles inside the table: -16384 becomes 49152, entry 768.
int32_t cosinus(int16_t angle) { return trigtables().tabcos[static_cast<uint16_t>(angle) >> 6]; }
int32_t sinus(int16_t angle) { return trigtables().tabsin[static_cast<uint16_t>(angle) >> 6]; }

}  // namespace zr

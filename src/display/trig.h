// Cosine and sine tables for turning the cursors' dots: angles of 65536 units per turn, values
// in 16.16 fixed point.
#pragma once

#include <cstdint>

namespace zr {

struct TrigTables {
    int32_t tabcos[1024];  // entry k for angle k * 64, 65536 = 1.0
    int32_t tabsin[1024];
};

void filltabval(TrigTables& t);
// The tables, filled once and never changed after.
const TrigTables& trigtables();

int32_t cosinus(int16_t angle);
int32_t sinus(int16_t angle);

}  // namespace zr

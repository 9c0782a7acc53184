// The three large blocks of the program and the trigonometric tables.
#pragma once

#include <cstdint>

#include "battle/square.h"

namespace zr {

extern int32_t* tabcos;  // 1024 entries, 65536 = 1.0, entry k for angle k * 64
extern int32_t* tabsin;
extern ALLIN16* bigtab;  // 16,384 squares on a 16-byte boundary

void allocseg();
void* coolfarmalloc(uint32_t n);  // exits with status 1, silently, when the block cannot be had
void* alsegoff(void* p);          // p rounded up to a multiple of 16
void filltabval();
int32_t cosinus(int16_t angle);  // 65536 units per turn
int32_t sinus(int16_t angle);
int16_t mini(int16_t a, int16_t b);
int16_t maxi(int16_t a, int16_t b);

}  // namespace zr

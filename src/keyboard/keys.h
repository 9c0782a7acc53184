// Key tables filled in scan mode.
#pragma once

#include <cstdint>

namespace zr {

constexpr uint8_t SCANESCAPE = 1;
constexpr uint8_t SCANENTER = 28;

extern uint8_t TABIS[128];
extern uint8_t TABHASBEEN[128];

void DEPOTEINT09H(uint8_t b);  // one byte from the keyboard, make or break
void runscanmode();
void leavescanmode();
uint8_t iskey(int16_t k);
uint8_t hasbeenkey(int16_t k);
void resetkeys();

}  // namespace zr

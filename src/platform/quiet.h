// A platform with no screen and no keyboard whose clock stands still: the base of the platforms of
// tests, benchmarks and tools that need only some of the services and override those.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace zr {

class QuietPlatform : public Platform {
public:
    uint32_t seconds = 0;  // what the clock reads

    bool available() override { return true; }
    void open() override {}
    void close() override {}
    void show(const uint8_t*, const uint8_t*) override {}
    void present() override {}
    void waitTick() override {}
    void enterScanMode(ScanHandler) override {}
    void leaveScanMode() override {}
    int getch() override { return 27; }  // Escape: a menu reading here leaves at once
    void idle() override {}
    uint32_t clockSeconds() override { return seconds; }
    void delay(int) override {}
};

}  // namespace zr

// A platform whose only input is a script of keyboard bytes, handed to the scan-mode handler one
// batch per idle() call, as a backend delivers the events that arrived while the game waited.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/platform.h"

namespace zr::test {

class ScriptedKeys : public Platform {
public:
    std::deque<std::vector<uint8_t>> script;
    ScanByteHandler handler = nullptr;
    int enters = 0, leaves = 0, idles = 0;

    bool available() override { return true; }
    void open() override {}
    void close() override {}
    void show(const uint8_t*, const uint8_t*) override {}
    void present() override {}
    void waitTick() override {}
    void enterScanMode(ScanByteHandler h) override {
        handler = h;
        ++enters;
    }
    void leaveScanMode() override {
        handler = nullptr;
        ++leaves;
    }
    int getch() override { return 0; }
    void idle() override {
        ++idles;
        // A wait that outlives its script would hang the suite; end the test instead.
        if (script.empty()) throw std::runtime_error("waited past the end of the key script");
        std::vector<uint8_t> batch = script.front();
        script.pop_front();
        for (uint8_t b : batch) {
            if (handler) handler(b);
        }
    }
    uint32_t clockSeconds() override { return 0; }
    void delay(int) override {}
};

}  // namespace zr::test

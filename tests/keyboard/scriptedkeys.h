// A platform whose only input is a script of keyboard bytes, handed to the scan-mode handler one
// batch per idle() call, as a backend delivers the events that arrived while the game waited.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/quiet.h"

namespace zr::test {

class ScriptedKeys : public QuietPlatform {
public:
    std::deque<std::vector<uint8_t>> script;
    ScanByteHandler handler = nullptr;
    int enters = 0, leaves = 0, idles = 0;

    void enterScanMode(ScanByteHandler h) override {
        handler = h;
        ++enters;
    }
    void leaveScanMode() override {
        handler = nullptr;
        ++leaves;
    }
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
};

}  // namespace zr::test

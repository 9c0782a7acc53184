// A platform whose only input is a script of keyboard bytes, handed to the scan-mode handler one
// batch per idle() call, as a backend delivers the events that arrived while the game waited.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/platform.h"

namespace zr::test {

class ScriptedKeys : public Platform {
public:
    std::deque<std::vector<uint8_t>> script;
    ScanHandler handler;
    int enters = 0, leaves = 0, idles = 0;
    // The window is closed at this idle() call (counted from 1), after its batch; 0: never.
    int closeat = 0;
    // A wait outlived its script. The platform closes then, which every wait obeys, so that the
    // suite does not hang; the test fails on this flag.
    bool ranout = false;
    int idlesclosed = 0;

    // The player closes the window.
    void closewindow() { setclosing(); }

    bool available() override { return true; }
    void open() override {}
    void close() override {}
    void show(const uint8_t*, const uint8_t*) override {}
    void present() override {}
    void waitTick() override {}
    void enterScanMode(ScanHandler h) override {
        handler = h;
        ++enters;
    }
    void leaveScanMode() override {
        handler = {};
        ++leaves;
    }
    int getch() override { return closing() ? KEYCLOSED : 27; }
    void idle() override {
        ++idles;
        // A wait that goes on once the window is closed would hang the suite: stop it here.
        if (closing() && ++idlesclosed > 100) {
            std::fputs("a wait goes on after the window was closed\n", stderr);
            std::abort();
        }
        if (script.empty()) {
            ranout = idles != closeat;
            return closewindow();
        }
        std::vector<uint8_t> batch = script.front();
        script.pop_front();
        for (uint8_t b : batch) {
            if (handler) handler(b);
        }
        if (idles == closeat) closewindow();
    }
    uint32_t clockSeconds() override { return 0; }
    void delay(int) override {}
};

}  // namespace zr::test

// A platform that shows nothing and records what the display asked of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/quiet.h"

namespace zr::test {

class RecordingPlatform : public QuietPlatform {
public:
    std::vector<std::string> calls;
    const uint8_t* shownPage = nullptr;
    const uint8_t* shownDac = nullptr;
    bool hasDisplay = true;

    bool available() override { return hasDisplay; }
    void open() override { calls.push_back("open"); }
    void close() override { calls.push_back("close"); }
    void show(const uint8_t* page, const uint8_t* table) override {
        shownPage = page;
        shownDac = table;
        calls.push_back("show");
    }
    void present() override { calls.push_back("present"); }
    void waitTick() override { calls.push_back("waitTick"); }
};

// Installs a fresh recording platform for the test's lifetime.
class WithPlatform {
public:
    RecordingPlatform fake;
    WithPlatform() { setPlatform(&fake); }
    ~WithPlatform() { setPlatform(nullptr); }
};

}  // namespace zr::test

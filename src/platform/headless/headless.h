// The scripted platform: no window, no keyboard; a script supplies the keys and the passing of
// time, and pictures of the shown page are written on request. Same script, same run.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "platform/pads.h"
#include "platform/platform.h"
#include "platform/stopsignals.h"

namespace zr {

class HeadlessPlatform : public Platform, private PadSink {
public:
    // steps: the script's time line. seed: the clock's reading at the start, in seconds.
    // shotsDir: where `shot` writes its pictures.
    explicit HeadlessPlatform(std::vector<ScriptStep> steps = {}, uint32_t seed = 0,
                              std::string shotsDir = ".");

    // A tool that runs the game's routines without a script (a battle runner) sets this: waits
    // for a tick then only let time pass instead of ending the run when the script is used up.
    void setFreeRunning(bool on) { freeRunning_ = on; }

    // What `dump NAME` writes as NAME.bin beside the shots: the battlefield's squares as they
    // stand, given by the program that runs on this platform.
    void setDumpSource(std::function<std::vector<uint8_t>()> source) {
        dumpSource_ = std::move(source);
    }

    bool available() override { return true; }
    // While open, a stop signal (SIGINT, SIGTERM) is noted and acted on at the next wait, as the
    // window's platform does: the run ends as if the window had been closed.
    void open() override;
    void close() override;
    void show(const uint8_t* page, const uint8_t* dac) override;
    void present() override {}
    void waitTick() override;
    void enterScanMode(ScanHandler handler) override;
    void leaveScanMode() override;
    int getch() override;
    void idle() override;
    uint32_t clockSeconds() override;
    void delay(int milliseconds) override;
    void setTitle(const std::string& title) override { title_ = title; }
    const std::string& title() const { return title_; }

    bool isOpen() const { return open_; }
    bool inScanMode() const { return bool(handler_); }
    uint64_t ticks() const { return ticks_; }
    bool scriptUsedUp() const { return next_ == steps_.size(); }
    // Shots and dumps that could not be written, each already reported on stderr.
    int failedShots() const { return failedShots_; }

private:
    // Takes the next step of the script; false when the script is used up.
    bool takeStep(ScriptStep::Kind* kind);
    // takeStep, and at the end of the script what a wait does then; false when nothing was taken.
    bool nextStep(ScriptStep::Kind* kind);
    void passTick();
    void takeShot(const std::string& name);
    void takeDump(const std::string& name);
    void scriptEnded();
    // A stop signal came: closing from now on.
    void takeStopSignal();

    // The script's pads reach the game as the keyboard's keys do.
    bool padscanning() const override { return bool(handler_); }
    void padscan(uint8_t byte) override { handler_(byte); }
    void padstroke(int code) override { console_.push_back(code); }

    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    uint32_t seed_;
    std::string shotsDir_;
    bool freeRunning_ = false;

    bool open_ = false;
    StopSignals stops_;
    const uint8_t* page_ = nullptr;
    const uint8_t* dac_ = nullptr;
    ScanHandler handler_;
    std::deque<int> console_;
    bool lshift_ = false, rshift_ = false;
    Pads pads_;
    uint64_t ticks_ = 0;
    uint64_t nanos_ = 0;  // time passed since the start, ticks and delays together
    int failedShots_ = 0;
    std::string title_;
    std::function<std::vector<uint8_t>()> dumpSource_;
};

}  // namespace zr

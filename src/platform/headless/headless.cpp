/*
 * Runs the game from a list of script steps, with time counted in fields and never read from a
 * real clock. The calls that wait (waitTick, idle and getch) pull the script forward through
 * takeStep, which delivers keys, passes ticks and writes pictures in script order. The scan
 * handler, set or empty, decides whether keys go to it as bytes or into the console queue that
 * getch empties. Each wait looks for a stop signal before it takes a step.
 */
#include "platform/headless/headless.h"

#include <cstdio>
#include <utility>

#include "platform/files.h"
#include "platform/headless/png.h"
#include "platform/tick.h"

namespace zr {

HeadlessPlatform::HeadlessPlatform(std::vector<ScriptStep> steps, uint32_t seed,
                                   std::string shotsDir)
    : steps_(std::move(steps)), seed_(seed), shotsDir_(std::move(shotsDir)) {}

void HeadlessPlatform::open() {
    open_ = true;
    stops_.catchthem();
}

void HeadlessPlatform::close() {
    open_ = false;
    stops_.release();
}

void HeadlessPlatform::takeStopSignal() {
    if (StopSignals::take()) setclosing();
}

// Only the pointers are kept, so both buffers must outlive their use here, and a shot shows what
// they hold when its step is taken.
void HeadlessPlatform::show(const uint8_t* page, const uint8_t* dac) {
    page_ = page;
    dac_ = dac;
}

void HeadlessPlatform::passTick() {
    ++ticks_;
    nanos_ += TICKNS;
}

void HeadlessPlatform::takeShot(const std::string& name) {
    std::vector<uint8_t> rgb(320 * 200 * 3, 0);  // nothing shown yet: black
    if (page_ && dac_) rgb = pagergb(page_, dac_);
    const std::string path = shotsDir_ + "/" + name + ".png";
    if (!writepng(path, rgb.data(), 320, 200)) {
        std::fprintf(stderr, "zr-headless: cannot write the picture %s\n", path.c_str());
        ++failedShots_;
    }
}

void HeadlessPlatform::takeDump(const std::string& name) {
    const std::string path = shotsDir_ + "/" + name + ".bin";
    std::string error;
    if (!dumpSource_) {
        std::fprintf(stderr, "zr-headless: nothing to dump as %s\n", path.c_str());
        ++failedShots_;
    } else if (!replacefile(path, dumpSource_(), &error)) {
        std::fprintf(stderr, "zr-headless: %s\n", error.c_str());
        ++failedShots_;
    }
}

// Moves next_ on before the step runs. For a key `A` outside scan mode the steps are Shift down, a
// down, tick, a up, Shift up: getch returns after the second, and the tick is left for a later
// wait.
bool HeadlessPlatform::takeStep(ScriptStep::Kind* kind) {
    if (next_ == steps_.size()) return false;
    const ScriptStep& step = steps_[next_++];
    *kind = step.kind;
    switch (step.kind) {
        case ScriptStep::Down:
        case ScriptStep::Up: {
            const bool down = step.kind == ScriptStep::Down;
            // Followed in both modes, so a Shift pressed in scan mode still counts for console
            // keys after it.
            if (step.key.scan == SCANLSHIFT) lshift_ = down;
            if (step.key.scan == SCANRSHIFT) rshift_ = down;
            if (handler_) {
                for (uint8_t b : scanbytes(step.key, down)) handler_(b);
            } else if (down) {
                for (int c : consolecodes(step.key, lshift_ || rshift_)) console_.push_back(c);
            }
            break;
        }
        case ScriptStep::Pad:
            runpadcommand(pads_, step.pad, *this);
            break;
        case ScriptStep::Tick:
            passTick();
            break;
        case ScriptStep::Shot:
            takeShot(step.name);
            break;
        case ScriptStep::Dump:
            takeDump(step.name);
            break;
    }
    return true;
}

// The script is used up: the run ends as if the window had been closed.
void HeadlessPlatform::scriptEnded() { setclosing(); }

bool HeadlessPlatform::nextStep(ScriptStep::Kind* kind) {
    if (takeStep(kind)) return true;
    // The script is used up: the run ends, unless the platform runs free, when time just goes on.
    if (!freeRunning_) {
        scriptEnded();
        return false;
    }
    // A tick has passed though the result is false: no step was taken, and the callers' loops must
    // stop here.
    passTick();
    return false;
}

void HeadlessPlatform::waitTick() {
    takeStopSignal();
    if (closing()) return;
    // Outside scan mode nothing looks at keys while the page flips: the tick passes on its own
    // and the script waits for the menus' key reads.
    if (!handler_) {
        passTick();
        return;
    }
    ScriptStep::Kind kind;
    do {
        if (!nextStep(&kind)) return;
    } while (kind != ScriptStep::Tick);
}

void HeadlessPlatform::enterScanMode(ScanHandler handler) {
    // Strokes queued for the console and not yet read are dropped.
    console_.clear();
    handler_ = handler;
}

void HeadlessPlatform::leaveScanMode() { handler_ = {}; }

int HeadlessPlatform::getch() {
    ScriptStep::Kind kind;
    while (console_.empty()) {
        takeStopSignal();
        if (closing()) return KEYCLOSED;
        // Takes steps directly, not through nextStep: even when running free, time alone would
        // never bring a key, and the loop would not end.
        if (!takeStep(&kind)) scriptEnded();
    }
    const int code = console_.front();
    console_.pop_front();
    return code;
}

void HeadlessPlatform::idle() {
    takeStopSignal();
    if (closing()) return;
    // A waiting loop finds nothing pending: time runs on to the next key event or tick.
    ScriptStep::Kind kind;
    // Pictures and dumps take no time, so they are passed over until a key, pad or tick step.
    do {
        if (!nextStep(&kind)) return;
    } while (kind == ScriptStep::Shot || kind == ScriptStep::Dump);
}

uint32_t HeadlessPlatform::clockSeconds() {
    return seed_ + static_cast<uint32_t>(nanos_ / 1'000'000'000);
}

void HeadlessPlatform::delay(int milliseconds) {
    // Moves the clock but neither the tick count nor the script. With seed 100, a delay of 2500
    // makes clockSeconds give 102. A negative value, cast to unsigned, would leap far ahead, hence
    // the test.
    if (milliseconds > 0) nanos_ += static_cast<uint64_t>(milliseconds) * 1'000'000;
}

}  // namespace zr

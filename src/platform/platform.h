// The one door between the game and the machine it runs on. The game sees bytes, codes and
// colour indices here, never a backend's own types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/status.h"

namespace zr {

// The screen the game draws: one page of 320x200 colour indices, 320 per row.
constexpr int SCREENW = 320;
constexpr int SCREENH = 200;
constexpr int PAGESIZE = SCREENW * SCREENH;

// Where scan mode delivers the keyboard's bytes: a make or break byte of scan code set 1, in the
// order of the key events, handed to `fn` with `context`.
struct ScanHandler {
    void (*fn)(void* context, uint8_t byte) = nullptr;
    void* context = nullptr;

    void operator()(uint8_t byte) const { fn(context, byte); }
    explicit operator bool() const { return fn != nullptr; }

    // A handler that calls obj->*M(byte).
    template <typename T, void (T::*M)(uint8_t)>
    static ScanHandler to(T* obj) {
        return {[](void* c, uint8_t b) { (static_cast<T*>(c)->*M)(b); }, obj};
    }
};

// What the console read gives once the window is closed or a stop is asked for.
constexpr int KEYCLOSED = -1;

// How the window shows the picture; the port options file sets them.
struct WindowOptions {
    int scale = 0;            // the window's size in multiples of 320x240; 0: what the desktop fits
    bool fullscreen = false;  // full screen from the start (F11 switches)
    bool integer = false;     // only whole multiples of the picture's size, black around it
    bool statuspanel = true;  // the status panel in the side bars of a window wider than 4:3
};

class Platform {
public:
    virtual ~Platform() = default;

    // Display. available() is the adapter test; open() enters graphics, close() goes back to text.
    virtual bool available() = 0;
    // After available() said no: what was missing, in one line for people.
    virtual std::string unavailable() const { return "no display"; }
    virtual void open() = 0;
    virtual void close() = 0;

    // The shown page is live: `page` (PAGESIZE colour indices) and `dac` (256 entries of red,
    // green, blue, 6 bits each) stay valid and are read again whenever the backend presents, so
    // drawing into the shown page appears at the next wait without another call.
    virtual void show(const uint8_t* page, const uint8_t* dac) = 0;
    // Present the shown page now (after a change of colour table, or of the page itself).
    virtual void present() = 0;
    // Present, then return at the start of the next refresh tick (70.086 Hz).
    virtual void waitTick() = 0;

    // Keyboard. In scan mode every key event reaches `handler` as set-1 bytes; entering scan mode
    // drops the key strokes still waiting for the console read.
    virtual void enterScanMode(ScanHandler handler) = 0;
    virtual void leaveScanMode() = 0;
    // Blocking console read outside scan mode: a character code, or 0 and then the scan code of
    // an extended key on the next call; KEYCLOSED once closing() is true.
    virtual int getch() = 0;

    // Deliver pending events (scan bytes, console strokes, a closed window) and present the live
    // page; used by every waiting loop, which must not spin a core.
    virtual void idle() = 0;

    // A line about the game for around the picture (the window's title): what the player may do
    // now, how a battle stands. The 320x200 picture itself stays the game's alone.
    virtual void setTitle(const std::string& title) { (void)title; }
    // Before open(); a backend without a window ignores them.
    virtual void setWindowOptions(const WindowOptions& options) { (void)options; }

    // Clock in whole seconds, for seeding the random source; delay in milliseconds.
    virtual uint32_t clockSeconds() = 0;
    virtual void delay(int milliseconds) = 0;

    // The player closed the window or the process was asked to stop. It stays true; every wait
    // then returns at once, so that the game unwinds to its end: scan mode left, the display
    // closed, the farewell printed, status 0.
    bool closing() const { return closing_; }

    // Where the window learns how the game stands, for around the picture; null: nothing.
    void setStatusSource(const StatusSource* source) { status_ = source; }

protected:
    void setclosing() { closing_ = true; }
    // The game's status now; false when no source is set.
    bool status(Status& out) const {
        if (!status_) return false;
        status_->fill(out);
        return true;
    }

private:
    bool closing_ = false;
    const StatusSource* status_ = nullptr;
};

// The platform the game runs on; set once by the program's entry before anything else.
Platform& platform();
void setPlatform(Platform* p);

// Directory search of the current folder: ordinary files whose names match `pattern` without
// regard to case, `?` standing for one character or for nothing at the end of the name part
// (before the dot, or at the end). Matches come in ascending order of the name compared without
// case, so that map numbers stay stable for an unchanged folder.
struct ffblk {
    std::vector<std::string> matches;
    size_t next = 0;
    std::string ff_name;
};
int findfirst(const char* pattern, ffblk* block);  // 0 on success
int findnext(ffblk* block);                        // 0 on success
bool namematches(const char* pattern, const char* name);

}  // namespace zr

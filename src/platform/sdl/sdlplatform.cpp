// The SDL2 window and keyboard behind the platform interface.
#include "platform/sdl/sdlplatform.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/pageconvert.h"
#include "platform/sdl/sdlpads.h"
#include "platform/sdl/shots.h"
#include "platform/sdl/sidepanel.h"
#include "platform/sdl/taps.h"
#include "platform/sdl/x11.h"
#include "platform/stopsignals.h"
#include "platform/tick.h"

namespace zr {

namespace {

int64_t nowns() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepuntil(int64_t ns) {
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns)));
}

// 4:3 like the original display: 320x200 shown 320x240, each pixel 1.2 times as tall as wide.
constexpr int LOGICALW = 320;
constexpr int LOGICALH = 240;
// Milliseconds between looks for keys while a menu waits: well within a refresh tick.
constexpr Uint32 LOOKMS = 5;

// Key strokes waiting for the console read; a full queue drops new strokes, like the BIOS.
class ConsoleQueue {
public:
    void clear() { head_ = tail_ = 0; }
    bool empty() const { return head_ == tail_; }
    void push(int code) {
        size_t next = (tail_ + 1) % SIZE;
        if (next == head_) return;
        codes_[tail_] = code;
        tail_ = next;
    }
    int pop() {
        int code = codes_[head_];
        head_ = (head_ + 1) % SIZE;
        return code;
    }

private:
    static constexpr size_t SIZE = 64;
    int codes_[SIZE] = {};
    size_t head_ = 0, tail_ = 0;
};

class SdlPlatform final : public Platform, private PadSink {
public:
    SdlPlatform() {
        // The game decides what a stop request does; SDL must not turn it into an event that
        // only a loop it does not know of would see.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }

    bool available() override {
        if (window_) return true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why_ = std::string("no display: ") + SDL_GetError();
            return false;
        }
        // SDL falls back on drivers that show nothing; a game nobody can see would wait forever.
        // Only a player who names such a driver gets it.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (invisible(driver) && !asked(driver)) {
            why_ = std::string(
                       "no display (DISPLAY and WAYLAND_DISPLAY unset or unusable); SDL "
                       "offered only its invisible '") +
                   driver + "' driver";
            SDL_Quit();
            return false;
        }
        int scale = windowscale();
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   LOGICALW * scale, LOGICALH * scale,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_)
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, SCREENW, SCREENH);
        if (!texture_) {
            why_ = std::string("no window: ") + SDL_GetError();
            release();
            return false;
        }
        return true;
    }

    std::string unavailable() const override { return why_; }

    void setWindowOptions(const WindowOptions& options) override { options_ = options; }

    void open() override {
        if (!available()) return;
        if (options_.scale > 0) {
            SDL_SetWindowSize(window_, LOGICALW * options_.scale, LOGICALH * options_.scale);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        SDL_ShowWindow(window_);
        if (options_.fullscreen) togglefullscreen();
        SDL_RaiseWindow(window_);
        SDL_StartTextInput();
        x11sayconnectionlost();
        pads_.open();
        // While the display is open a stop signal is only noted, and acted on at the next wait;
        // before and after, it has its usual effect.
        stops_.catchthem();
        origin_ = nowns();
        present();
    }

    void close() override {
        stops_.release();
        scan_ = {};
        console_.clear();
        release();
    }

    // The page appears at the next wait, which presents anyway: a battle frame is converted
    // and uploaded once, not twice.
    void show(const uint8_t* page, const uint8_t* dac) override {
        page_ = page;
        dac_ = dac;
    }

    void present() override {
        lastpresent_ = nowns();
        if (!texture_) return;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        refreshstatus();
        int w = 0, h = 0;
        drawablesize(w, h);
        const SDL_Rect picture = layout(w, h);
        if (page_ && dac_) {
            uint32_t table[256];
            dactopixels(dac_, table);
            void* pixels;
            int pitch;
            if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
                convertpage(page_, table, pixels, pitch);
                SDL_UnlockTexture(texture_);
            }
            SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
            std::memcpy(presentedpage_, page_, PAGESIZE);
            std::memcpy(presenteddac_, dac_, sizeof presenteddac_);
            presented_ = true;
        }
        if (options_.statuspanel) sidebars(picture, w, h);
        SDL_RenderPresent(renderer_);
        retitle();
    }

    void waitTick() override {
        taps_.nexttick();
        pump();
        if (closing()) return;
        present();
        sleepuntil(nexttick(origin_, nowns()));
        pump();
    }

    void enterScanMode(ScanHandler handler) override {
        // Strokes typed before are thrown away, also those SDL has not handed over yet.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
        console_.clear();
        if (window_) SDL_StopTextInput();
        taps_.clear();
        scan_ = handler;
    }

    void leaveScanMode() override {
        taps_.clear();
        scan_ = {};
        if (window_) SDL_StartTextInput();
    }

    int getch() override {
        if (changed()) present();
        for (;;) {
            pump();
            if (closing()) return KEYCLOSED;
            if (!console_.empty()) return console_.pop();
            if (refreshstatus() && options_.statuspanel) present();
            retitle();
            // A short sleep between looks, not SDL's wait for an event: that wait has each event
            // that comes in during it send a wake-up to the window over a second connection,
            // which the server may take after the window is gone when a key ends the game, and
            // the error then ends the program with status 1 as it closes.
            SDL_Delay(LOOKMS);
        }
    }

    void idle() override {
        taps_.nextpoll();
        pump();
        if (closing()) return;
        if (nowns() - lastpresent_ >= TICKNS && (changed() || refreshstatus())) present();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void setTitle(const std::string& title) override {
        title_ = title.empty() ? "zr" : "zr - " + title;
        if (window_) SDL_SetWindowTitle(window_, title_.c_str());
    }

    uint32_t clockSeconds() override { return static_cast<uint32_t>(std::time(nullptr)); }

    void delay(int milliseconds) override {
        if (changed()) present();
        taps_.nexttick();
        int64_t end = nowns() + int64_t{milliseconds} * 1'000'000;
        for (int64_t now = nowns(); now < end && !closing(); now = nowns()) {
            pump();
            sleepuntil(std::min(end, now + 5'000'000));
        }
        pump();
    }

private:
    static bool invisible(const char* driver) {
        return driver &&
               (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    }
    static bool asked(const char* driver) {
        const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
        return wanted && driver && SDL_strcasecmp(wanted, driver) == 0;
    }

    // Where the picture goes in a drawable of w x h: the 4:3 shape, as large as fits (whole
    // multiples only when asked), centred.
    SDL_Rect layout(int w, int h) const {
        SDL_Rect r{0, 0, w, h};
        if (w <= 0 || h <= 0) return r;
        const int k = std::min(w / LOGICALW, h / LOGICALH);
        if (options_.integer && k >= 1) {
            r.w = LOGICALW * k;
            r.h = LOGICALH * k;
        } else if (int64_t{w} * LOGICALH > int64_t{h} * LOGICALW) {
            r.w = static_cast<int>(int64_t{h} * LOGICALW / LOGICALH);
        } else {
            r.h = static_cast<int>(int64_t{w} * LOGICALH / LOGICALW);
        }
        r.x = (w - r.w) / 2;
        r.y = (h - r.h) / 2;
        return r;
    }

    // The game's status, read a few times a second (or at once, when asked): a change
    // retitles the window and redraws the side bars. True when it changed.
    bool refreshstatus(bool atonce = false) {
        const int64_t now = nowns();
        if (statusknown_ && !atonce && now - laststatus_ < STATUSEVERYNS) return false;
        laststatus_ = now;
        Status s;
        if (!status(s)) s = Status{};
        if (statusknown_ && s == status_) return false;
        status_ = s;
        statusknown_ = true;
        barsdirty_ = true;
        titledue_ = true;
        return true;
    }

    // The title of a new status comes after the frame whose side bars show it: whoever reads
    // the title to learn that the screen changed (a player's window list, the window tests)
    // then finds the screen changed too.
    void retitle() {
        if (!titledue_ || !window_) return;
        titledue_ = false;
        char title[256];
        statustitle(status_, title, sizeof title);
        SDL_SetWindowTitle(window_, title);
    }

    // The status panel in the bars left and right of the picture, redrawn when the status or
    // the bars' size change, shown at every present.
    void sidebars(const SDL_Rect& picture, int w, int h) {
        const int barw = picture.x;
        const int scale = sidepanelscale(barw, h);
        if (scale < 1 || status_.screen == StatusScreen::None) return;
        if ((barsdirty_ || barw != barw_ || h != barh_) && !drawbars(barw, h, scale)) return;
        barsdirty_ = false;
        const SDL_Rect left{0, 0, barw, h}, right{w - barw, 0, barw, h};
        SDL_RenderCopy(renderer_, bars_[0], nullptr, &left);
        SDL_RenderCopy(renderer_, bars_[1], nullptr, &right);
    }

    bool drawbars(int barw, int h, int scale) {
        static constexpr uint32_t MEN[STATUSCOLOURS] = {0xFFFF4040, 0xFF40E040, 0xFF6070FF,
                                                        0xFFFFFF40, 0xFFFF40FF, 0xFF40FFFF};
        if (barw != barw_ || h != barh_) {
            for (SDL_Texture*& t : bars_) {
                if (t) SDL_DestroyTexture(t);
                t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, barw, h);
            }
            barw_ = barw;
            barh_ = h;
        }
        for (int i = 0; i < 2; ++i) {
            void* pixels;
            int pitch;
            if (!bars_[i] || SDL_LockTexture(bars_[i], nullptr, &pixels, &pitch) != 0) return false;
            drawsidepanel(status_, i == 0 ? Bar::Left : Bar::Right, static_cast<uint32_t*>(pixels),
                          barw, h, pitch, scale, MEN);
            SDL_UnlockTexture(bars_[i]);
        }
        return true;
    }

    // The largest whole multiple of 320x240 that leaves room on the desktop for the window's
    // frame and the desktop's own bars.
    static int windowscale() {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
        int scale = std::min(usable.w * 9 / 10 / LOGICALW, usable.h * 9 / 10 / LOGICALH);
        return std::max(scale, 1);
    }

    // Whether the shown page or the colour table differ from what the window shows: the waiting
    // loops of the menus present only then, a comparison being far cheaper than a present.
    bool changed() const {
        if (!page_ || !dac_) return false;
        return !presented_ || std::memcmp(presentedpage_, page_, PAGESIZE) != 0 ||
               std::memcmp(presenteddac_, dac_, sizeof presenteddac_) != 0;
    }

    void release() {
        for (SDL_Texture*& t : bars_) {
            if (t) SDL_DestroyTexture(t);
            t = nullptr;
        }
        barw_ = barh_ = -1;
        statusknown_ = false;
        sizeknown_ = false;
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        fullscreen_ = false;
        presented_ = false;
        pads_.close();
        // All of SDL, not only its video: the program ends soon after, and whatever SDL set up
        // on its behalf (the session bus among others) is given back too.
        SDL_Quit();
    }

    // Deliver every pending event; a closed window or a stop signal is noted here, where the game
    // is waiting and nothing is half done, and the game unwinds from its wait.
    void pump() {
        bool repaint = false, stop = false;
        pads_.poll(*this);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    stop = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) stop = true;
                    sizeknown_ = false;
                    repaint = true;
                    break;
                case SDL_KEYDOWN:
                    // PrintScreen is ours: a picture of the shown page, never a key of the game.
                    if (e.key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN) {
                        if (!e.key.repeat) shot();
                        break;
                    }
                    keydown(e.key);
                    break;
                case SDL_KEYUP:
                    if (e.key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN) break;
                    if (scan_) taps_.event(e.key.keysym.scancode, false);
                    break;
                case SDL_TEXTINPUT:
                    if (!scan_) typetext(e.text.text);
                    break;
                default:
                    pads_.event(e, *this);
                    break;
            }
        }
        if (StopSignals::take() || stop) setclosing();
        if (repaint) present();  // the window's contents may be lost or rescaled
    }

    void keydown(const SDL_KeyboardEvent& key) {
        SDL_Scancode sc = key.keysym.scancode;
        // F11 is also an ordinary key for the game: it may steer a cursor. Where it does, or is
        // being given to one, it is the cursor's alone: a window that flipped at every press
        // would be no way to steer.
        if (sc == SDL_SCANCODE_F11 && !key.repeat && !f11taken()) togglefullscreen();
        if (scan_) {
            taps_.event(sc, true);  // a held key repeats its make code, as the keyboard does
            return;
        }
        int codes[2];
        const Set1Key k = set1key(sc);
        int n = nontypingcodes(k.code, k.extended, (key.keysym.mod & KMOD_NUM) != 0, codes);
        for (int i = 0; i < n; ++i) console_.push(codes[i]);
    }

    // Whether F11 is a cursor's key in the battle shown, or the key a definition waits for.
    bool f11taken() {
        refreshstatus(true);  // as the game stands now, not up to a look ago
        if (status_.asking >= 0) return true;
        if (status_.screen != StatusScreen::Battle) return false;
        constexpr uint8_t F11CODE = 0x57;  // its set-1 make code, as the settings keep it
        for (int i = 0; i < status_.ncursors; ++i) {
            const StatusCursor& c = status_.cursors[i];
            if (status_.computer[c.colour] != 0)
                continue;  // the computer steers it: keys do nothing
            for (uint8_t k : c.keys)
                if (k == F11CODE) return true;
        }
        return false;
    }

    // The tap separator's keys: SDL's scan codes, then the pads' codes after them.
    static constexpr int PADKEYBASE = SDL_NUM_SCANCODES;

    static void sendtap(void* self, int key, bool down) {
        auto* p = static_cast<SdlPlatform*>(self);
        if (key >= PADKEYBASE) {
            const auto code = static_cast<uint8_t>(key - PADKEYBASE);
            p->scan_(down ? code : static_cast<uint8_t>(code | 0x80));
            return;
        }
        p->sendscan(static_cast<SDL_Scancode>(key), down);
    }

    void sendscan(SDL_Scancode sc, bool down) {
        uint8_t bytes[6];
        int n = set1bytes(sc, down, bytes);
        for (int i = 0; i < n; ++i) scan_(bytes[i]);
    }

    // Characters as the player's layout types them; only those the console's code page shares
    // with ASCII, which is all the menus read.
    void typetext(const char* text) {
        for (const char* c = text; *c; ++c) {
            unsigned char ch = static_cast<unsigned char>(*c);
            if (ch >= 32 && ch < 127) console_.push(ch);
        }
    }

    // The pads reach the game as the keyboard does: bytes in scan mode, strokes in the menus.
    bool padscanning() const override { return bool(scan_); }
    // In the keyboard's order, and a tap on a pad is seen as one on a key is.
    void padscan(uint8_t byte) override {
        taps_.event(PADKEYBASE + (byte & 0x7F), (byte & 0x80) == 0);
    }
    void padstroke(int code) override { console_.push(code); }

    void togglefullscreen() {
        fullscreen_ = !fullscreen_;
        if (x11unmanaged(window_)) {
            // Nobody would carry out the request: the window covers the display by itself.
            coverdisplay(fullscreen_);
        } else {
            SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
        sizeknown_ = false;
        present();
    }

    void coverdisplay(bool on) {
        if (on) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_Rect b;
            if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &b) != 0)
                return;
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, b.x, b.y);
            SDL_SetWindowSize(window_, b.w, b.h);
        } else if (windowed_.w > 0) {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
    }

    // The size the picture is laid out for: the window's real one where the system tells it
    // (asked again after a window event or a switch of full screen, not at every frame), else
    // the renderer's.
    void drawablesize(int& w, int& h) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (!sizeknown_) {
            int ww, wh, pw, ph;
            realw_ = realh_ = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            // The renderer's pixels per window unit, for displays that scale windows.
            if (x11windowsize(window_, pw, ph) && ww > 0 && wh > 0) {
                realw_ = static_cast<int>(int64_t{pw} * w / ww);
                realh_ = static_cast<int>(int64_t{ph} * h / wh);
            }
            sizeknown_ = true;
        }
        if (realw_ > 0 && realh_ > 0) {
            w = std::min(w, realw_);
            h = std::min(h, realh_);
        }
    }

    void shot() {
        if (!presented_) return;
        std::string error;
        const std::string path = saveshot("shots", presentedpage_, presenteddac_, error);
        if (path.empty()) std::fprintf(stderr, "zr: no picture saved: %s\n", error.c_str());
    }

    std::string title_ = "zr";
    std::string why_ = "no display";
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool fullscreen_ = false;
    StopSignals stops_;
    const uint8_t* page_ = nullptr;
    const uint8_t* dac_ = nullptr;
    ScanHandler scan_;
    TapSeparator taps_{sendtap, this};
    ConsoleQueue console_;
    SdlPads pads_;
    uint8_t presentedpage_[PAGESIZE];
    uint8_t presenteddac_[768];
    bool presented_ = false;
    WindowOptions options_;
    Status status_;
    SDL_Texture* bars_[2] = {};
    int barw_ = -1, barh_ = -1;
    int64_t laststatus_ = 0;
    bool sizeknown_ = false;
    SDL_Rect windowed_{0, 0, 0, 0};  // where the window was before it covered the display
    int realw_ = 0, realh_ = 0;
    bool statusknown_ = false, barsdirty_ = true, titledue_ = false;
    static constexpr int64_t STATUSEVERYNS = 200'000'000;
    int64_t origin_ = 0;
    int64_t lastpresent_ = 0;
};

}  // namespace

Platform* sdlplatform() {
    static SdlPlatform instance;
    return &instance;
}

}  // namespace zr

// The SDL2 window and keyboard behind the platform interface.
#include "platform/sdl/sdlplatform.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/pageconvert.h"
#include "platform/sdl/sdlpads.h"
#include "platform/tick.h"

namespace zr {

namespace {

volatile std::sig_atomic_t stopsignal = 0;

extern "C" void onstopsignal(int) { stopsignal = 1; }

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
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        int scale = windowscale();
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   LOGICALW * scale, LOGICALH * scale,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_)
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, SCREENW, SCREENH);
        if (!texture_ || SDL_RenderSetLogicalSize(renderer_, LOGICALW, LOGICALH) != 0) {
            release();
            return false;
        }
        return true;
    }

    void open() override {
        if (!available()) return;
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
        SDL_StartTextInput();
        pads_.open();
        catchstopsignals(true);
        origin_ = nowns();
        present();
    }

    void close() override {
        catchstopsignals(false);
        stopsignal = 0;  // the program is ending anyway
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
        if (page_ && dac_) {
            uint32_t table[256];
            dactopixels(dac_, table);
            void* pixels;
            int pitch;
            if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
                convertpage(page_, table, pixels, pitch);
                SDL_UnlockTexture(texture_);
            }
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            std::memcpy(presentedpage_, page_, PAGESIZE);
            std::memcpy(presenteddac_, dac_, sizeof presenteddac_);
            presented_ = true;
        }
        SDL_RenderPresent(renderer_);
    }

    void waitTick() override {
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
        scan_ = handler;
    }

    void leaveScanMode() override {
        scan_ = {};
        if (window_) SDL_StartTextInput();
    }

    int getch() override {
        if (changed()) present();
        for (;;) {
            pump();
            if (closing()) return KEYCLOSED;
            if (!console_.empty()) return console_.pop();
            // Wake for the next event, or now and then to notice a stop signal.
            SDL_WaitEventTimeout(nullptr, 20);
        }
    }

    void idle() override {
        pump();
        if (closing()) return;
        if (nowns() - lastpresent_ >= TICKNS && changed()) present();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void setTitle(const std::string& title) override {
        title_ = title.empty() ? "zr" : "zr - " + title;
        if (window_) SDL_SetWindowTitle(window_, title_.c_str());
    }

    uint32_t clockSeconds() override { return static_cast<uint32_t>(std::time(nullptr)); }

    void delay(int milliseconds) override {
        if (changed()) present();
        int64_t end = nowns() + int64_t{milliseconds} * 1'000'000;
        for (int64_t now = nowns(); now < end && !closing(); now = nowns()) {
            pump();
            sleepuntil(std::min(end, now + 5'000'000));
        }
        pump();
    }

private:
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

    // While the display is open a stop signal is only noted, and acted on at the next wait;
    // before and after, it has its usual effect.
    void catchstopsignals(bool on) {
        if (on == catching_) return;
        catching_ = on;
        if (on) {
            struct sigaction sa = {};
            sa.sa_handler = onstopsignal;
            sigemptyset(&sa.sa_mask);
            sigaction(SIGINT, &sa, &oldint_);
            sigaction(SIGTERM, &sa, &oldterm_);
        } else {
            sigaction(SIGINT, &oldint_, nullptr);
            sigaction(SIGTERM, &oldterm_, nullptr);
        }
    }

    void release() {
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
        bool repaint = false;
        pads_.poll(*this);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    stopsignal = 1;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) stopsignal = 1;
                    repaint = true;
                    break;
                case SDL_KEYDOWN:
                    keydown(e.key);
                    break;
                case SDL_KEYUP:
                    if (scan_) sendscan(e.key.keysym.scancode, false);
                    break;
                case SDL_TEXTINPUT:
                    if (!scan_) typetext(e.text.text);
                    break;
                default:
                    pads_.event(e, *this);
                    break;
            }
        }
        if (stopsignal) {
            stopsignal = 0;
            setclosing();
        }
        if (repaint) present();  // the window's contents may be lost or rescaled
    }

    void keydown(const SDL_KeyboardEvent& key) {
        SDL_Scancode sc = key.keysym.scancode;
        // F11 is also an ordinary key for the game: it may steer a cursor.
        if (sc == SDL_SCANCODE_F11 && !key.repeat) togglefullscreen();
        if (scan_) {
            sendscan(sc, true);  // a held key repeats its make code, as the keyboard does
            return;
        }
        int codes[2];
        const Set1Key k = set1key(sc);
        int n = nontypingcodes(k.code, k.extended, (key.keysym.mod & KMOD_NUM) != 0, codes);
        for (int i = 0; i < n; ++i) console_.push(codes[i]);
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
    void padscan(uint8_t byte) override { scan_(byte); }
    void padstroke(int code) override { console_.push(code); }

    void togglefullscreen() {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        present();
    }

    std::string title_ = "zr";
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool fullscreen_ = false;
    bool catching_ = false;
    struct sigaction oldint_ = {}, oldterm_ = {};
    const uint8_t* page_ = nullptr;
    const uint8_t* dac_ = nullptr;
    ScanHandler scan_;
    ConsoleQueue console_;
    SdlPads pads_;
    uint8_t presentedpage_[PAGESIZE];
    uint8_t presenteddac_[768];
    bool presented_ = false;
    int64_t origin_ = 0;
    int64_t lastpresent_ = 0;
};

}  // namespace

Platform* sdlplatform() {
    static SdlPlatform instance;
    return &instance;
}

}  // namespace zr

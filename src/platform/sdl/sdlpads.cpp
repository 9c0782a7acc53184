#include "platform/sdl/sdlpads.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace zr {

namespace {

// The pads unit numbers its buttons as SDL does.
static_assert(static_cast<int>(PadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(PadButton::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(static_cast<int>(PadButton::DpRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(PADBUTTONS == SDL_CONTROLLER_BUTTON_MAX);

// A line of the test FIFO longer than this is no command; it is dropped.
constexpr size_t MAXLINE = 256;
// Commands read ahead of their turn are kept up to this many bytes; the FIFO holds the rest.
constexpr size_t MAXPENDING = 64 * 1024;

// Which controller this is, to give it its place again when it comes back: the model (SDL's
// GUID) and, where the controller reports one, its serial number.
std::string identity(SDL_GameController* gc) {
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(gc)), guid,
                              sizeof guid);
    const char* serial = SDL_GameControllerGetSerial(gc);
    return std::string(guid) + "/" + (serial ? serial : "");
}

int deviceindexof(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

}  // namespace

void SdlPads::open() {
    if (started_) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "zr: no gamepads: %s\n", SDL_GetError());
        return;
    }
    started_ = true;
    if (const char* path = std::getenv("ZR_TEST_VIRTUAL_PADS"); path && *path) {
        fifo_ = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fifo_ < 0) std::fprintf(stderr, "zr: cannot open the test pads' FIFO %s\n", path);
    }
}

void SdlPads::close() {
    for (Controller& c : controllers_) {
        if (c.gc) SDL_GameControllerClose(c.gc);
        c = Controller{};
    }
    for (SDL_Joystick*& j : virtual_) {
        if (!j) continue;
        const int index = deviceindexof(SDL_JoystickInstanceID(j));
        SDL_JoystickClose(j);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        j = nullptr;
    }
    if (fifo_ >= 0) ::close(fifo_);
    fifo_ = -1;
    pending_.clear();
    pads_ = Pads{};
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

SdlPads::Controller* SdlPads::find(SDL_JoystickID id) {
    for (Controller& c : controllers_)
        if (c.gc && c.id == id) return &c;
    return nullptr;
}

void SdlPads::added(int deviceindex, PadSink& sink) {
    (void)sink;
    if (find(SDL_JoystickGetDeviceInstanceID(deviceindex))) return;  // announced twice
    Controller* slot = nullptr;
    for (Controller& c : controllers_)
        if (!c.gc) slot = slot ? slot : &c;
    if (!slot) return;  // four pads play already
    SDL_GameController* gc = SDL_GameControllerOpen(deviceindex);
    if (!gc) return;
    const int place = pads_.plug(identity(gc));
    if (place < 0) {
        SDL_GameControllerClose(gc);
        return;
    }
    *slot = Controller{gc, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)), place};
}

void SdlPads::removed(SDL_JoystickID id, PadSink& sink) {
    Controller* c = find(id);
    if (!c) return;
    pads_.unplug(c->place, sink);
    SDL_GameControllerClose(c->gc);
    *c = Controller{};
}

bool SdlPads::event(const SDL_Event& e, PadSink& sink) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            added(e.cdevice.which, sink);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            removed(e.cdevice.which, sink);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Controller* c = find(e.cbutton.which); c && e.cbutton.button < PADBUTTONS)
                pads_.button(c->place, static_cast<PadButton>(e.cbutton.button),
                             e.type == SDL_CONTROLLERBUTTONDOWN, sink);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Controller* c = find(e.caxis.which)) {
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) c->x = e.caxis.value;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) c->y = e.caxis.value;
                pads_.stick(c->place, c->x, c->y, sink);
            }
            return true;
        default:
            return false;
    }
}

void SdlPads::poll(PadSink& sink) {
    if (fifo_ < 0) return;
    char buffer[512];
    for (ssize_t n; pending_.size() < MAXPENDING && (n = ::read(fifo_, buffer, sizeof buffer)) > 0;)
        pending_.append(buffer, static_cast<size_t>(n));
    // One command a pass: SDL turns each into events before the next is carried out, so that a
    // press and its release, or a pad's arrival and its first press, are never merged.
    const size_t end = pending_.find('\n');
    if (end == std::string::npos) {
        if (pending_.size() > MAXLINE) pending_.clear();  // no command is that long
        return;
    }
    if (end <= MAXLINE) virtualcommand(pending_.substr(0, end));
    pending_.erase(0, end + 1);
    // SDL looks at joysticks only when it pumps its events, and not on every poll: the state just
    // set is turned into controller events now, and they are handled now, before the next
    // command can overwrite that state.
    SDL_JoystickUpdate();
    SDL_Event events[16];
    for (int n; (n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION,
                                    SDL_CONTROLLERDEVICEREMAPPED)) > 0;)
        for (int i = 0; i < n; ++i) event(events[i], sink);
}

// One command of the FIFO, in the scripts' words, carried out on SDL virtual joysticks, so that
// it travels SDL's whole way: joystick, game controller mapping, events.
void SdlPads::virtualcommand(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return;
    std::string error;
    const auto c = parsepadcommand(words, &error);
    if (!c) {
        std::fprintf(stderr, "zr: test pads: %s: %s\n", line.c_str(), error.c_str());
        return;
    }
    if (c->kind == PadCommand::Tap) {
        // A press and its release would reach SDL before it looks again, which then sees
        // nothing: the tests press and release with lines of their own.
        std::fprintf(stderr, "zr: test pads: %s: press and release in two lines\n", line.c_str());
        return;
    }
    SDL_Joystick*& j = virtual_[c->pad];
    if (c->kind == PadCommand::Unplug) {
        if (!j) return;
        const int index = deviceindexof(SDL_JoystickInstanceID(j));
        SDL_JoystickClose(j);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        j = nullptr;
        return;
    }
    if (!j) {
        // A controller of SDL's own layout, so that SDL maps it without a mapping string; a
        // product number of its own per pad gives each a GUID of its own.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = 0x7A72;
        desc.product_id = static_cast<Uint16>(0x100 + c->pad);
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        const std::string name = "zr test pad " + std::to_string(c->pad);
        desc.name = name.c_str();
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) j = SDL_JoystickOpen(index);
        if (!j) {
            std::fprintf(stderr, "zr: test pads: no virtual pad: %s\n", SDL_GetError());
            return;
        }
    }
    switch (c->kind) {
        case PadCommand::Down:
        case PadCommand::Up:
            SDL_JoystickSetVirtualButton(j, static_cast<int>(c->button),
                                         c->kind == PadCommand::Down ? 1 : 0);
            break;
        case PadCommand::Stick:
            SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(c->x));
            SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(c->y));
            break;
        default:
            break;
    }
}

}  // namespace zr

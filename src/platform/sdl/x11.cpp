/*
 * Goes past SDL to Xlib, using the display and window handles that SDL_GetWindowWMInfo fills in.
 * Both window queries stamp the SDL version into the struct first, as that call requires, and
 * answer false when there is no window or it is not on X11.
 */
#include "platform/sdl/x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>

namespace zr {

namespace {

extern "C" int connectionlost(Display*) {
    // Xlib ends the process when this returns; only async-signal-safe calls here.
    static const char line[] = "zr: the connection to the display was lost; the game ends\n";
    ssize_t ignored = ::write(STDERR_FILENO, line, sizeof line - 1);
    (void)ignored;
    // Ends the process without exit handlers or stdio flushing, neither of which is
    // async-signal-safe.
    _exit(1);
}

}  // namespace

bool x11windowsize(SDL_Window* window, int& w, int& h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return false;
    w = attributes.width;
    h = attributes.height;
    return true;
}

bool x11unmanaged(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    // A manager that follows the desktop conventions names its window on the root window.
    Display* d = info.info.x11.display;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    // With only-if-exists set to True, None means that no client ever created this atom, so no
    // manager can have set the property.
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType,
                                       &type, &format, &count, &after, &data);
    if (data) XFree(data);
    // A missing property still gives Success, with the type None, so the return code alone would
    // not tell.
    return got != Success || type == None || count == 0;
}

void x11sayconnectionlost() { XSetIOErrorHandler(connectionlost); }

}  // namespace zr

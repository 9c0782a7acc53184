// What SDL does not tell about an X11 window: its real size, and the end of the connection.
#pragma once

#include <SDL.h>

namespace zr {

// The window's size as the X server has it. Without a window manager a switch to full screen
// is not carried out, yet SDL reports the full screen's size; drawing is laid out for this one.
// False when the window is not on X11.
bool x11windowsize(SDL_Window* window, int& w, int& h);

// Whether a window manager runs on the window's X display (false off X11: the system manages).
// Without one, a request for full screen is never carried out.
bool x11unmanaged(SDL_Window* window);

// A lost connection to the X server ends the program from inside Xlib; from now on it first
// says so in one line on standard error. The settings file is always replaced whole, so it
// holds what it last held.
void x11sayconnectionlost();

}  // namespace zr

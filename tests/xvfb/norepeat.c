/* Turns the X server's key repeat off, so that a key held down while a test waits for the
 * program stays one press. */
#include <X11/Xlib.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XAutoRepeatOff(d);
    XCloseDisplay(d);
    return 0;
}

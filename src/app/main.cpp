// The game: the whole program on the real screen and keyboard.
#include "app/theprog.h"
#include "platform/platform.h"
#include "platform/sdl/sdlplatform.h"

int main() {
    zr::setPlatform(zr::sdlplatform());
    return zr::zrmain();
}

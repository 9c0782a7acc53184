// The platform for players: an SDL2 window and keyboard.
#pragma once

#include "platform/platform.h"

namespace zr {

Platform* sdlplatform();

}  // namespace zr

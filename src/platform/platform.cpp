#include "platform/platform.h"

namespace zr {

namespace {
// The one platform of the process, chosen by its entry: the game runs on one screen and one
// keyboard, whichever backend provides them.
Platform* current = nullptr;
}  // namespace

Platform& platform() { return *current; }
void setPlatform(Platform* p) { current = p; }

}  // namespace zr

#include "platform/platform.h"

#include <cstdlib>

namespace zr {

namespace {
Platform* current = nullptr;
QuitHandler onQuit = nullptr;
}  // namespace

Platform& platform() { return *current; }
void setPlatform(Platform* p) { current = p; }
void setQuitHandler(QuitHandler handler) { onQuit = handler; }

void quitRequested() {
    if (onQuit) onQuit();
    std::exit(0);
}

}  // namespace zr

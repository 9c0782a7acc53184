#include "platform/sdl/taps.h"

namespace zr {

bool TapSeparator::pressednow(int key) const {
    for (size_t i = 0; i < npressed_; ++i)
        if (pressed_[i] == key) return true;
    return false;
}

void TapSeparator::pass(const Event& e) {
    if (e.down && npressed_ < SIZE && !pressednow(e.key)) pressed_[npressed_++] = e.key;
    deliver_(context_, e.key, e.down);
}

void TapSeparator::event(int key, bool down) {
    const Event e{key, down};
    if (count_ == 0 && (down || !pressednow(key))) {
        pass(e);
        return;
    }
    if (count_ == SIZE) {
        // Far more than a tick's worth of typing: better late separation than lost keys.
        nexttick();
        if (count_ == 0 && (down || !pressednow(key))) {
            pass(e);
            return;
        }
    }
    held_[count_++] = e;
}

void TapSeparator::nexttick() { release(false); }

void TapSeparator::nextpoll() { release(true); }

void TapSeparator::release(bool untilrelease) {
    npressed_ = 0;
    const size_t n = count_;
    count_ = 0;
    size_t i = 0;
    // The held events replay through the rule, so a press and release held together are a tick
    // apart again.
    while (i < n && (held_[i].down || !pressednow(held_[i].key))) {
        pass(held_[i++]);
        if (untilrelease && !held_[i - 1].down) break;
    }
    for (size_t j = i; j < n; ++j) held_[count_++] = held_[j];
}

void TapSeparator::clear() {
    count_ = 0;
    npressed_ = 0;
}

}  // namespace zr

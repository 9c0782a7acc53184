// Key events from the window to the game's key handler, so that no press goes unseen: the game
// reads its key tables once a tick, and a key pressed and released between two reads (a quick
// tap, or an event source that sends both at once) would otherwise never be "down" when read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zr {

class TapSeparator {
public:
    // One key event in the order of arrival; `key` is the window's code of a physical key.
    using Deliver = void (*)(void* context, int key, bool down);

    TapSeparator(Deliver deliver, void* context) : deliver_(deliver), context_(context) {}

    // The game is about to wait for its next tick, having read its tables: what was held back
    // is delivered now, under the same rule.
    void nexttick();
    // The game looks at its tables again without waiting for a tick (a wait for keys going up or
    // coming down): as nexttick(), but what follows a release waits for the next look, so that a
    // wait sees every key go up before the next one comes down, however close they came.
    void nextpoll();
    // A key event: delivered now, unless it is the release of a key pressed since the last
    // nexttick(); then it and every later event wait for the next tick, in order.
    void event(int key, bool down);
    // Everything held back is forgotten (the handler changes).
    void clear();

    size_t held() const { return count_; }

private:
    struct Event {
        int key;
        bool down;
    };
    void pass(const Event& e);
    void release(bool untilrelease);
    bool pressednow(int key) const;

    static constexpr size_t SIZE = 64;  // a full queue delivers at once rather than drop
    Deliver deliver_;
    void* context_;
    Event held_[SIZE] = {};
    size_t count_ = 0;
    int pressed_[SIZE] = {};  // keys that went down since the last tick
    size_t npressed_ = 0;
};

}  // namespace zr

/*
 * Runs one battle frame per pass: inputs, step, observer, drawing, then the pacer's wait; a
 * closing platform wins over Escape and Enter.
 */
#include "session/battleloop.h"

#include "display/render.h"
#include "platform/platform.h"

namespace zr {

void TickPacer::wait() { platform().waitTick(); }

BattleEnd BattleLoop::run() {
    for (;;) {
        const FrameInputs in = inputs.next(battle);
        if (platform().closing()) return BattleEnd::Closed;
        if (in.escape) return BattleEnd::Escape;
        if (in.enter) return BattleEnd::Enter;
        // Taken before the step, so a change of the counter there cannot alter this frame's page.
        const int16_t page = battle.frame % 2;
        step(battle, in);
        if (observer) observer->stepped(battle, in);
        vga.setpage(page);
        drawbattle(battle, vga.VIO_SEG());
        showpage(vga, page);
        pacer.wait();
    }
}

}  // namespace zr

/*
 * Serves a battle run at both ends: key events are gathered before it, and its files and counts
 * are written after it. Errors travel as text, empty meaning none, until fail prints them and
 * hands back the exit status.
 */
#include "world.h"

#include <cstdio>

#include "platform/files.h"

namespace zr::sim {

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "zr-sim: %s\n", message.c_str());
    return status;
}

std::string readkeys(const Options& o, std::vector<KeyEvent>& events) {
    for (const std::string& keys : o.keys) {
        std::string error = readkeyfile(keys, events);
        if (!error.empty()) return error;
    }
    return "";
}

int results(const Options& o, const World& w, int64_t ran) {
    const BattleState& b = w.battle;
    std::string error;
    if (!o.dump.empty() &&
        !replacefile(o.dump, b.bigtab, size_t(b.sizex) * size_t(b.sizey) * sizeof(ALLIN16), &error))
        return fail(FAILED, error);
    // The page the last frame was drawn on.
    const int lastpage = ran > 0 ? int((ran - 1) % 2) : 0;
    // Pages alternate from 0, so 1 frame ends on page 0, 2 on page 1 and 5 on page 0.
    if (!o.page.empty() && !replacefile(o.page, w.vga.page(int16_t(lastpage)), PAGESIZE, &error))
        return fail(FAILED, error);
    std::printf("howmany");
    for (int16_t c = 0; c < 6; c++) std::printf(" %d", b.stillhowmany(c));
    std::printf("\n");
    return DONE;
}

}  // namespace zr::sim

#include "menus/mapchoice.h"

#include <cstdint>

#include "display/pcx.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace zr {

namespace {

const char* const MAPPATTERN = "zrtab???.pcx";

// The map search: only files that load as valid maps count, so a broken file is passed over as
// if it were not there and map numbers count valid maps in the search's order.
int mapfirst(ffblk* block) {
    if (findfirst(MAPPATTERN, block) != 0) return 1;
    while (!isvalidmap(block->ff_name.c_str()))
        if (findnext(block) != 0) return 1;
    return 0;
}

int mapnext(ffblk* block) {
    do {
        if (findnext(block) != 0) return 1;
    } while (!isvalidmap(block->ff_name.c_str()));
    return 0;
}

// Loads the chosen map into the drawing page (scratch) and redraws the preview of page 2.
void loadandshow(Menus& m, bool redrawAlways) {
    m.vga.setpage(0);
    int16_t loaded = choseindir(m);
    m.vga.setpage(2);
    if (loaded || redrawAlways) {
        MenuDrawing d = m.draw();
        d.cleardispchoose();
        setpaltab(m.vga, m.pal);  // the new map's colours before its preview
        d.dispchoose(m.battle);
    }
}

}  // namespace

int16_t countmaps() {
    ffblk block;
    int16_t n = 0;
    for (int tem = mapfirst(&block); tem == 0 && n < INT16_MAX; tem = mapnext(&block)) n++;
    return n;
}

std::string mapfilename(int16_t n) {
    ffblk block;
    int tem = mapfirst(&block);
    for (int16_t k = 0; tem == 0 && k < n; k++) tem = mapnext(&block);
    return tem == 0 ? block.ff_name : std::string();
}

int16_t choseindir(Menus& m) {
    int16_t& chosentab = m.st.set.chosentab;
    ffblk block;
    int tem = mapfirst(&block);
    for (int16_t n = 0; tem == 0 && n < chosentab; n++) tem = mapnext(&block);
    if (tem != 0) {
        // One step past the last map falls back on it; a number that names no map at all (a
        // deleted file, a stale settings file) is brought back to the last map there is.
        int16_t count = countmaps();
        chosentab = count > 0 ? count - 1 : 0;
        // With no battlefield yet (the start), the last map is loaded rather than none.
        if (m.battle.sizex != 0 || count == 0) return 0;
        return choseindir(m);
    }
    return chargetab(block.ff_name.c_str(), m.vga.VIO_SEG(), m.pal, m.battle) ? 1 : 0;
}

int16_t choixtableau(Menus& m) {
    int16_t& chosentab = m.st.set.chosentab;
    int16_t leave = 0;
    m.draw().panelbox(MAPPANEL, MENULIT);
    while (leave == 0) {
        int code = platform().getch();
        if (code == 0) code = platform().getch();  // the arrows arrive as their scan codes
        if (code == KEYTAB) break;
        switch (code) {
            case KEYCLOSED:
                leave = LEAVECLOSED;
                break;
            case KEYENTER:
                leave = LEAVEPLAY;
                break;
            case KEYESCAPE:
                leave = LEAVEQUIT;
                break;
            case SCANUP:
            case SCANRIGHT:
                // A step never wraps around: past the last map the search fails and choseindir
                // comes back to it.
                if (chosentab < INT16_MAX) chosentab++;
                loadandshow(m, false);
                break;
            case SCANDOWN:
            case SCANLEFT:
                if (chosentab <= 0) {
                    chosentab = 0;
                    break;
                }
                chosentab--;
                loadandshow(m, false);
                break;
            case KEYSPACE:
                if (chosentab != 0) {
                    chosentab = 0;
                    loadandshow(m, true);
                }
                break;
            default:
                break;
        }
    }
    m.draw().panelbox(MAPPANEL, MENULINE);
    return leave;
}

}  // namespace zr

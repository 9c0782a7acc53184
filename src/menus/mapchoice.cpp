#include "menus/mapchoice.h"

#include <cstdint>

#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "menus/drawing.h"
#include "menus/keycodes.h"
#include "platform/platform.h"

namespace zr {

int16_t chosentab = 0;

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

// Loads map `chosentab` into the drawing page (scratch) and redraws the preview of page 2.
void loadandshow(bool redrawAlways) {
    setpage(0);
    int16_t loaded = choseindir();
    setpage(2);
    if (loaded || redrawAlways) {
        cleardispchoose();
        setpaltab();  // the new map's colours before its preview
        dispchoose();
    }
}

}  // namespace

int16_t countmaps() {
    ffblk block;
    int16_t n = 0;
    for (int tem = mapfirst(&block); tem == 0 && n < INT16_MAX; tem = mapnext(&block)) n++;
    return n;
}

int16_t choseindir() {
    ffblk block;
    int tem = mapfirst(&block);
    for (int16_t n = 0; tem == 0 && n < chosentab; n++) tem = mapnext(&block);
    if (tem != 0) {
        // One step past the last map falls back on it; a number that names no map at all (a
        // deleted file, a stale settings file) is brought back to the last map there is.
        int16_t count = countmaps();
        chosentab = count > 0 ? count - 1 : 0;
        // With no battlefield yet (the start), the last map is loaded rather than none.
        if (sizex != 0 || count == 0) return 0;
        return choseindir();
    }
    return chargetab(block.ff_name.c_str()) ? 1 : 0;
}

int16_t choixtableau() {
    int16_t leave = 0;
    panelbox(MAPPANEL, MENULIT);
    while (leave == 0) {
        int code = platform().getch();
        if (code == 0) code = platform().getch();  // the arrows arrive as their scan codes
        if (code == KEYTAB) break;
        switch (code) {
            case KEYENTER:
                leave = 1;
                break;
            case KEYESCAPE:
                leave = 2;
                break;
            case SCANUP:
            case SCANRIGHT:
                // A step never wraps around: past the last map the search fails and choseindir
                // comes back to it.
                if (chosentab < INT16_MAX) chosentab++;
                loadandshow(false);
                break;
            case SCANDOWN:
            case SCANLEFT:
                if (chosentab <= 0) {
                    chosentab = 0;
                    break;
                }
                chosentab--;
                loadandshow(false);
                break;
            case KEYSPACE:
                if (chosentab != 0) {
                    chosentab = 0;
                    loadandshow(true);
                }
                break;
            default:
                break;
        }
    }
    panelbox(MAPPANEL, MENULINE);
    return leave;
}

}  // namespace zr

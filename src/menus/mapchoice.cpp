#include "menus/mapchoice.h"

#include <algorithm>
#include <cstdint>

#include "display/pcx.h"
#include "menus/maplist.h"
#include "menus/panels.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace zr {

namespace {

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
    MapList maps;
    maps.refresh();
    return int16_t(std::min<int>(maps.count(), INT16_MAX));
}

// Map numbers count the files that load as valid maps in the search's order: a broken file is
// passed over as if it were not there.
int16_t choseindir(Menus& m) {
    int16_t& chosentab = m.st.set.chosentab;
    MapList& maps = m.st.maps;
    maps.refresh();
    // Each turn either loads a map or finds one more file that does not load, so it ends.
    for (;;) {
        const MapFile* file = maps.find(chosentab);
        if (file == nullptr) {
            // One step past the last map falls back on it; a number that names no map at all (a
            // deleted file, a stale settings file) is brought back to the last map there is.
            const int count = std::min<int>(maps.count(), INT16_MAX);
            chosentab = int16_t(count > 0 ? count - 1 : 0);
            if (count == 0) return 0;
            file = maps.find(chosentab);
            // With a battlefield, nothing is loaded while the folder stays as it was. With no
            // battlefield yet (the start), or when maps came or went since the one shown was
            // loaded, the last map is loaded unless it is the one shown, so that the preview and
            // the number name the same map.
            if (m.battle.sizex != 0 &&
                (maps.generation() == maps.shownat || file->same(maps.shown)))
                return 0;
        }
        if (chargetab(file->name.c_str(), m.vga.VIO_SEG(), m.pal, m.battle)) {
            maps.shown = *file;
            maps.shownat = maps.generation();
            return 1;
        }
        // Changed between the listing and the load.
        maps.failed(*file);
    }
}

int16_t choixtableau(Menus& m) {
    int16_t& chosentab = m.st.set.chosentab;
    int16_t leave = 0;
    lightpanel(m, MAPPANEL);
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

// The program: start-up, the loop of menus and battles, shutdown.
#pragma once

namespace zr {

int zrmain();  // the entry's work on whatever platform is set; returns the exit status
void theprog();

}  // namespace zr

// zr-sim's network battles: hosting one for joined machines, or joining one.
#pragma once

#include "options.h"

namespace zr::sim {

// Runs the battle the options describe over the network; returns the exit status.
int runnet(const Options& o);

}  // namespace zr::sim

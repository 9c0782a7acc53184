// zr-sim --replay: a recorded battle rerun without a screen, writing what a live run writes and
// checking the recording's hashes on the way.
#pragma once

namespace zr::sim {

// Whether the command line asks for a rerun (it names --replay).
bool isreplay(int argc, const char* const* argv);
// The rerun; returns the exit status.
int runreplay(int argc, const char* const* argv);

}  // namespace zr::sim

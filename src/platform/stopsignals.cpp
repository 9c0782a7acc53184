/*
 * Installs one handler for both signals that does nothing but set a flag, which take() polls and
 * clears, and puts the saved handlers back on release().
 */
#include "platform/stopsignals.h"

#include <csignal>

namespace zr {

namespace {

volatile std::sig_atomic_t noted = 0;

extern "C" void onstopsignal(int) { noted = 1; }

}  // namespace

void StopSignals::catchthem() {
    // A second call would save our own handler as the old one.
    if (catching_) return;
    catching_ = true;
    struct sigaction sa = {};
    sa.sa_handler = onstopsignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldint_);
    sigaction(SIGTERM, &sa, &oldterm_);
}

void StopSignals::release() {
    if (!catching_) return;
    catching_ = false;
    sigaction(SIGINT, &oldint_, nullptr);
    sigaction(SIGTERM, &oldterm_, nullptr);
    noted = 0;
}

bool StopSignals::take() {
    if (!noted) return false;
    noted = 0;
    return true;
}

}  // namespace zr

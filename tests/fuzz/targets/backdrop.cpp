// The backdrop: any file named as the backdrop gives a page and a palette of 6-bit components.
#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "fuzzing.h"

using namespace zr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterscratchfolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writefile("zrpic.pcx", data, size);
    setpage(3);
    loaddecor();
    for (const DACREG& entry : colorpic)
        for (uint8_t component : entry.RGB)
            fuzz::require(component <= 63, "backdrop palette holds 6-bit components");
    return 0;
}

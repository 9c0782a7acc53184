// The backdrop: any file named as the backdrop gives a page and a palette of 6-bit components.
#include <memory>

#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "fuzzing.h"

using namespace zr;

namespace {
// The page the backdrop is decoded into, as the game's page 3.
std::unique_ptr<uint8_t[]> page;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterscratchfolder();
    page = std::make_unique<uint8_t[]>(PAGESIZE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writefile("zrpic.pcx", data, size);
    Palettes pal;
    loaddecor(page.get(), pal);
    for (const DACREG& entry : pal.colorpic)
        for (uint8_t component : entry.RGB)
            fuzz::require(component <= 63, "backdrop palette holds 6-bit components");
    return 0;
}

// Network messages: whatever bytes arrive, the parser answers without harm, and a message it
// accepts encodes back to exactly the bytes it came from, so no two byte strings mean one message
// and nothing it accepts is outside what the encoder writes.
#include <cstring>

#include "fuzzing.h"
#include "net/message.h"

using namespace zr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net::Message m;
    if (!net::parse(data, size, m)) return 0;
    const std::vector<uint8_t> back = net::encode(m);
    fuzz::require(back.size() == size && std::memcmp(back.data(), data, size) == 0,
                  "an accepted message encodes back to its bytes");
    return 0;
}

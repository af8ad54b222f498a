// The companion's reading of a sprite set: the header, then every frame cut into rows and
// decoded.
#include <vector>

#include "companion/lif_reader.h"
#include "companion/vcl/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        quorhub::ParseSpriteFile(std::vector<uint8_t>(data, data + size));
    } catch (const vcl::EFOpenError&) {
    }
    return 0;
}

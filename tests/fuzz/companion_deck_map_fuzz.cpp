// The companion's reading of a deck map for its plan view.
#include <vector>

#include "companion/zul_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quorhub::ParsePlanMap(std::vector<uint8_t>(data, data + size));
    return 0;
}

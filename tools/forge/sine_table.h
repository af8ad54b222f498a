// PACS\DUM_SINE.BIN: sine table and game palette header.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/forge/forge.h"

namespace forge {

constexpr int kSineEntries = 4097;
constexpr size_t kDumSineSize = 17212;

std::vector<int32_t> sine_table();
Bytes dum_sine_bin();
void forge_sine_table(const Output& out);

} // namespace forge

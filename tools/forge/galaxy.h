// PACS\STARS.DAT and PACS\STARS.BAK: the galaxy table, compiled from content/galaxy/stars.txt.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/forge.h"

namespace forge {

struct GalaxySource {
    std::vector<std::string> lines; // one per system
    std::vector<int> fleet;         // the systems the Dark Beings ravage, in order
};

// Parses the source; throws std::runtime_error naming the line at fault.
GalaxySource parse_galaxy(const std::string& text);
// The file image: the count, then 44 bytes a system.
Bytes compile_galaxy(const GalaxySource& source);
Bytes stars_dat();
void forge_galaxy(const Output& out);

} // namespace forge

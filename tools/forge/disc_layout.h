// The disc's data track: its files placed on 2,048-byte sectors in a fixed order behind the
// listing that names them (the listing is itself the first file, at sector 0), as the
// virtual CD drive reads it (game/pc/cd_disc.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/forge/forge.h"

namespace forge {

struct DiscFileSource {
    std::string name; // under the disc directory: `ANIMS\PLINTRO.MPG`
    Bytes bytes;
};

// Writes each file under `root` (DISC\ in the game directory) and the listing; returns it.
Bytes write_disc_data_track(const Output& out, const std::string& root,
                            const std::vector<DiscFileSource>& files);

} // namespace forge

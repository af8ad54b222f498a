// The disc: its animation clips (disc_clips.cpp), its audio tracks (disc_music.cpp) and the
// step that lays them out under DISC\ in the game directory.
#pragma once

#include <vector>

#include "tools/forge/disc_layout.h"

namespace forge {

// Every clip the game asks for, as files under the disc's ANIMS\ in their fixed order. A clip
// already in `out` whose stamp says it was drawn by the same renderer is taken as it is.
std::vector<DiscFileSource> forge_disc_clips(const Output& out);

// The audio tracks 2..N as DISC\TRACKnn.OGG, rendered again only when their stamp changes.
void forge_disc_tracks(const Output& out);

} // namespace forge

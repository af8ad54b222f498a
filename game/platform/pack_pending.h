// Routines the graphics packs call whose owners are still being written (the clip channels).
// Each has a weak empty definition in pack_pending.cpp, so the owner's real one replaces it;
// delete the line here when the owner has landed.
#pragma once

void init_clip_channels(int count); // clips (clips.cpp): sets up that many clip channels

// Routines the graphics packs call whose owners are still being written (the sound bank and
// the clip channels). Each has a weak empty definition in pack_pending.cpp, so the owner's
// real one replaces it; delete the line here when the owner has landed.
#pragma once

void load_sound_bank(int bank);     // sound (sound.cpp): the effects bank of a deck or screen
void init_clip_channels(int count); // clips (clips.cpp): sets up that many clip channels

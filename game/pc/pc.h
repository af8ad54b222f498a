// The virtual PC as a whole: its configuration and reset.
#pragma once

#include "game/pc/audio.h"
#include "game/pc/memory.h"
#include "game/pc/video.h"

namespace pc {

struct PcConfig {
    MemoryConfig memory;
    VideoConfig video;
    bool mouse_present = true;
    bool joystick_present = false;
    SoundConfig sound;
};

// Resets every device and the address space.
void reset_pc(const PcConfig& config = {});

} // namespace pc

#include "game/platform/clips.h"

// Empty until the clip player exists: no channel is ever open.
void advance_clip() {}
void free_clip_channels() {}

/*
 * Supplies an empty fallback that gives way at link time.
 */
#include "game/platform/pack_pending.h"

#define PENDING __attribute__((weak))

PENDING void init_clip_channels(int) {}

/*
 * A weak do-nothing body that yields to a strong definition.
 */
#include "game/deck/intruder_spawn_pending.h"

#define PENDING __attribute__((weak))

PENDING void release_intruder_spawn(int32_t) {}

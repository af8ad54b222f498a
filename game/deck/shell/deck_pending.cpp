/*
 * Supplies a default of 0 that a strong definition elsewhere overrides at link time.
 */
#include "game/deck/shell/deck_pending.h"

#define PENDING __attribute__((weak))

PENDING uint8_t g_auto_install = 0;

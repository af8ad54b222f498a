#include "game/deck/shell/deck_pending.h"

#define PENDING __attribute__((weak))

PENDING void open_door_on_touch(int32_t) {}
PENDING uint8_t g_auto_install = 0;

// The sound kit's operations the game calls. This module starts with its timer service; the
// drivers, samples and XMIDI sequences join it with the sound work.
#pragma once

#include <cstdint>

namespace pc {

using HTIMER = int32_t;
using AILTIMERCB = void (*)(uint32_t user);

void AIL_startup();
void AIL_shutdown();
HTIMER AIL_register_timer(AILTIMERCB callback);
void AIL_set_timer_user(HTIMER timer, uint32_t user);
void AIL_set_timer_period(HTIMER timer, uint32_t microseconds);
void AIL_start_timer(HTIMER timer);
void AIL_stop_timer(HTIMER timer);
void AIL_release_timer_handle(HTIMER timer);
// True between AIL_startup and AIL_shutdown.
bool ail_started();

} // namespace pc

// What the hands need of the intruders whose owner is still being written: freeing the spawn
// point of an intruder that a shot aims at. A weak empty definition in
// intruder_spawn_pending.cpp is replaced by the owner's real one; delete the line when it lands.
#pragma once

#include <cstdint>

void release_intruder_spawn(int32_t point); // intruders: clears its taken mark and theft timer

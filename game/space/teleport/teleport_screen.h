// The teleport target screen: its choice is left in g_boarding_target.
#pragma once

void choose_teleport_target();

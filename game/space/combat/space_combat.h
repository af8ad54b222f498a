// Space combat, started from the deck or from flight.
#pragma once

void start_space_combat();
// The combat loop; entered through the space screens' dispatch, never called directly.
void run_space_combat();

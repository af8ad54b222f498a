// Space combat, started from the deck.
#pragma once

void start_space_combat();

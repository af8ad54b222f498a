#include "game/space/campaign.h"

// Empty until this part of the game is built.
void start_new_campaign() {}

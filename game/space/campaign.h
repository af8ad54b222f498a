// A new campaign and the population of the star systems.
#pragma once

#include <cstdint>

void start_new_campaign();

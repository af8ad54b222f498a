// The galaxy table and its star systems.
#pragma once

#include <cstdint>

void restore_star_table();

// The options screen.
#pragma once

#include <cstdint>

void run_options_screen();

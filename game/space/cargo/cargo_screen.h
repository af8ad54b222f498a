// The cargo and devices screen.
#pragma once

void run_cargo_screen();

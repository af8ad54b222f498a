// The galaxy map screen.
#pragma once

void run_galaxy_map();

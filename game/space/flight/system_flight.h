// The in-system flight screen.
#pragma once

void run_system_flight();

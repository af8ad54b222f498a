// The in-system flight screen.
#pragma once

void run_system_flight();
// Flight again when another space screen hands control back to it.
void return_to_system_flight();

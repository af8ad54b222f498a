// The text console: formatted output (shown as an 80x25 text screen while no graphics mode
// is set, and mirrored to standard output) and no-echo key reads.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "game/pc/backend.h"

namespace pc {

void reset_console();
void console_set_mirror(bool to_stdout);

int console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_write(const char* text);
// Everything written since reset (tests read the messages here).
const std::string& console_transcript();
void console_clear_transcript();

// A key from the console without echo; waits at poll points. Returns the character.
int console_getch();
bool console_kbhit();

void console_clear_screen();
void console_render(Picture& out);

} // namespace pc

// A font as the game's three: the check at start-up, then every character drawn, wrapped
// and measured in a text window, numbers among them.
#include "game/deck/shell/startup.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {"PACS/F_12X22.PRF", "PACS/F_7X12.PRF", "PACS/F_SMALL.PRF"})
        fuzz::put_file(name, data, size);
    if (fuzz::start_screen())
        fuzz::run_guarded([] {
            load_required_file(&g_font_large, "PACS\\F_12X22.PRF", 1);
            load_required_file(&g_font_medium, "PACS\\F_7X12.PRF", 1);
            load_required_file(&g_font_small, "PACS\\F_SMALL.PRF", 1);
            check_fonts();
            char text[256];
            // Index 0 gets 1 and index 254 gets 255, so each byte value but the terminator is
            // drawn once, control codes among them.
            for (int i = 0; i < 255; ++i) text[i] = char(i + 1);
            text[255] = 0;
            for (const pc::Linear font : {g_font_large, g_font_medium, g_font_small}) {
                g_font = font;
                g_text_colour = 15;
                // The first window is the whole 640 by 480 screen; the second, columns 590 to 639
                // and rows 450 to 479, sits in the bottom right corner, where text soon runs out
                // of room.
                for (const TextWindow window :
                     {TextWindow{0, 0, 0, 639, 0, 479}, TextWindow{600, 460, 590, 639, 450, 479}}) {
                    g_text_window = window;
                    draw_text_at_cursor(text);
                    measure_text(text);
                    // The largest 32-bit value has ten digits, and from column 600 of row 470 only
                    // 40 pixels are left before the row ends.
                    draw_number(4294967295u, back_buffer() + 470 * 640 + 600);
                    draw_text("Quor Vant", back_buffer() + 100 * 640 + 100);
                }
            }
        });
    fuzz::stop_game();
    return 0;
}

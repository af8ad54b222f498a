/*
 * Takes the game from its command line to run_game and back to the console. reset_startup_state
 * must run first, because build_paths may write into the texture name buffer that it reserves;
 * game_main then loads the start files, runs the game and prints the closing text. end_process
 * throws ProcessEnd, which game_main turns into its return status, while exit_game throws
 * ExitGameSignal for run_game to catch. Exit texts collect in g_exit_message and are printed after
 * run_game has returned.
 */
#include "game/deck/shell/startup.h"

#include <cstring>
#include <string>

#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/deck_map.h"
#include "game/pc/ail.h"
#include "game/pc/console.h"
#include "game/pc/dos.h"
#include "game/platform/cd_audio.h"
#include "game/platform/clips.h"
#include "game/platform/draw.h"
#include "game/platform/files.h"
#include "game/platform/heap.h"
#include "game/platform/iff.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/campaign_check.h"
#include "game/space/combat/space_combat.h"
#include "game/space/flight/system_flight.h"
#include "game/space/galaxy_map/galaxy_map.h"

char g_map_path[kPathBufferSize] = "MAP.ZUL";
// Null until reset_startup_state reserves the buffer.
char* g_texture_name_buffer = nullptr;
uint32_t g_exit_code = 0;
uint8_t g_saved_video_mode = 3;
// 0 when the joystick is in use, 1 when it was declined, 2 while ask_joystick_use waits for an
// answer.
uint8_t g_joystick_off = 0;
bool g_exit_armed = false;

namespace {

constexpr char kSineFile[] = "PACS\\DUM_SINE.BIN";
constexpr char kStarsFile[] = "PACS\\STARS.DAT";
constexpr uint32_t kStarRecordBytes = 44;
// Sets the largest file read_star_table accepts: 4 + 255 * 44 = 11224 bytes.
constexpr uint32_t kMaxStars = 255;
constexpr uint32_t kPixelDoubleBlockBytes = 262400;

std::string g_exit_message;

// Unwinds to game_main instead of ending the process on the spot, so destructors on the way still
// run.
[[noreturn]] void end_process(int status) {
    throw ProcessEnd{status};
}

// An argument names a file in a fixed directory: letters, digits and a few marks only.
bool usable_base_name(const char* name, size_t longest) {
    size_t n = std::strlen(name);
    if (n == 0 || n > longest) return false;
    // Refusing the dot keeps an argument from bringing its own extension. The cast makes bytes
    // from 0x80 up compare as large values; as negative chars they would be refused with the
    // spaces and control characters.
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':' || *p == '.' || uint8_t(*p) < 0x21) return false;
    return true;
}

void build_paths(int argc, char** argv) {
    std::strcpy(g_map_path, "MAP.ZUL");
    if (argc > 1) {
        // The directory takes 5 bytes, the extension 4 and the terminator 1, so 10 of the 20 bytes
        // are left for the name.
        if (!usable_base_name(argv[1], kPathBufferSize - 10)) {
            pc::console_printf("\nThe map name '%s' cannot be used: at most %u letters or digits, "
                               "without a path.\n",
                               argv[1], unsigned(kPathBufferSize - 10));
            end_process(1);
        }
        std::snprintf(g_map_path, kPathBufferSize, "SPAM\\%s.ZUL", argv[1]);
    }
    if (argc > 2) {
        // This directory is one letter longer, so the limit is 9 characters: 6 + 9 + 4 + 1 = 20.
        if (!usable_base_name(argv[2], kPathBufferSize - 11)) {
            pc::console_printf("\nThe texture set name '%s' cannot be used: at most %u letters "
                               "or digits, without a path.\n",
                               argv[2], unsigned(kPathBufferSize - 11));
            end_process(1);
        }
        std::snprintf(g_texture_name_buffer, kPathBufferSize, "TEXAS\\%s.TEX", argv[2]);
    }
}

void read_sine_table() {
    uint32_t size = 0;
    if (!file_exists(kSineFile)) {
        pc::console_printf("\n'%s' not found.\n", kSineFile);
        end_process(1);
    }
    // The read is bounded by the buffer, and the size comparison catches a file that is too short.
    if (!read_file_whole_bounded(kSineFile, pc::host(g_sine_file_buffer, kSineFileBytes),
                                 kSineFileBytes, &size) ||
        size != kSineFileBytes) {
        pc::console_printf("\n'%s' is damaged: %u bytes where %u belong.\n", kSineFile, size,
                           kSineFileBytes);
        end_process(1);
    }
}

// The galaxy table, only when its count matches its size and every record is sound;
// otherwise the galaxy stays empty.
void read_star_table() {
    // A missing file is no error: the galaxy stays as it was and nothing is printed.
    if (!file_exists(kStarsFile)) return;
    constexpr uint32_t kCapacity = 4 + kMaxStars * kStarRecordBytes;
    // The file goes into a local image first, so a damaged one never reaches the game state.
    uint8_t image[kCapacity];
    uint32_t size = 0;
    bool ok = read_file_whole_bounded(kStarsFile, image, kCapacity, &size) && size >= 4;
    uint32_t count = 0;
    if (ok) {
        std::memcpy(&count, image, 4);
        // The count is tested before it is multiplied, so a huge count cannot wrap round to match
        // a small size. Three stars need exactly 4 + 3 * 44 = 136 bytes.
        ok = count <= kMaxStars && size == 4 + count * kStarRecordBytes;
    }
    if (!ok) {
        pc::console_printf("\n'%s' is damaged; the galaxy starts empty.\n", kStarsFile);
        return;
    }
    const std::string fault =
        check_galaxy_table(count, reinterpret_cast<const StarSystem*>(image + 4), false);
    if (!fault.empty()) {
        pc::console_printf("\n'%s' is damaged: %s; the galaxy starts empty.\n", kStarsFile,
                           fault.c_str());
        return;
    }
    // One copy fills star_count and the records behind it, so the game state must keep the file's
    // layout from star_count on.
    std::memcpy(&g_game_state.star_count, image, size);
}

// The map is required, unlike the galaxy. A missing or unreadable file ends the process with
// status 0, a damaged one with status 1.
void read_start_map() {
    if (!file_exists(g_map_path)) {
        pc::console_printf("\nMap file %s not found.\n", g_map_path);
        end_process(0);
    }
    uint32_t size = 0;
    if (!read_file_whole_bounded(g_map_path, pc::host(g_map_block, kMapBlockSize), kMapBlockSize,
                                 &size)) {
        pc::console_printf("\nMap file %s is larger than %u bytes.\n", g_map_path, kMapBlockSize);
        end_process(0);
    }
    note_map_file(g_map_path, size);
    // The check gets the size actually read, because a map may be shorter than its block.
    std::string fault = check_map_block(size);
    if (!fault.empty()) {
        pc::console_printf("\nMap file %s is damaged: %s\n", g_map_path, fault.c_str());
        end_process(1);
    }
}

} // namespace

// The order matters: paths come before the files they name, and each block is allocated before
// something is read into it. heap_init comes last, after the fixed blocks have been taken with
// runtime_alloc.
void load_start_files(int argc, char** argv) {
    build_paths(argc, argv);
    read_sine_table();
    g_sound_bank = pc::runtime_alloc(kSoundBankBytes);
    if (g_sound_bank == 0) {
        pc::console_printf("\nNot enough memory for the sound bank.\n");
        end_process(0);
    }
    read_star_table();
    load_required_file(&g_font_large, "PACS\\F_12X22.PRF", 1);
    load_required_file(&g_font_medium, "PACS\\F_7X12.PRF", 1);
    load_required_file(&g_font_small, "PACS\\F_SMALL.PRF", 1);
    check_fonts();
    g_pixel_double_block = pc::runtime_alloc(kPixelDoubleBlockBytes);
    if (g_pixel_double_block == 0) {
        pc::console_printf("\nNot enough memory for the pixel-doubling table.\n");
        end_process(0);
    }
    g_map_block = pc::runtime_alloc(kMapBlockSize);
    if (g_map_block == 0) {
        pc::console_printf("\nGet real!!!.  What RAM???\n");
        end_process(0);
    }
    read_start_map();
    if (heap_init() == 0) {
        pc::console_printf("\nMemory allocation failure.\n");
        end_process(0);
    }
}

namespace {

// The return value is 0 whatever code run_game gives; the code only picks the closing text. A
// ProcessEnd thrown on the way skips the closing text and the removal of the temporary file.
int game_main_body(int argc, char** argv) {
    load_start_files(argc, argv);
    uint32_t code = run_game(argc, argv);
    pc::AIL_shutdown();
    // Cleared once printed, so another game_main call in the same process does not repeat it.
    if (!g_exit_message.empty()) {
        pc::console_write(g_exit_message.c_str());
        g_exit_message.clear();
    }
    if (code == 1) {
        pc::console_printf("\nQuor Vant requires a mouse driver.\n");
        pc::console_printf("Please refer to your computer's documentation to install one.\n");
    } else if (code == 2) {
        pc::console_printf("\nQuor Vant requires a driver for SVGA of version 1.2 or greater.\n");
        pc::console_printf("Please refer to your graphic card's documentation to install one.\n");
    } else {
        pc::console_printf("\nThanks for playing Quor Vant.\n");
    }
    if (file_exists("MONSDATA.TMP")) pc::dos_delete("MONSDATA.TMP");
    return 0;
}

} // namespace

// Block addresses are set to 0 here without being freed, so this belongs at a machine reset and
// not in the middle of a game.
void reset_startup_state() {
    heap_reserve_records();
    maths_reserve_records();
    reset_game_state();
    g_texture_name_buffer = reinterpret_cast<char*>(
        pc::host(pc::reserve_program_data(kPathBufferSize), kPathBufferSize));
    std::strcpy(g_texture_name_buffer, "TEXAS\\TEMPTEX.TEX");
    // The game state refers to the buffer by its linear address, so a set name that build_paths
    // later writes into the buffer is picked up without changing this value.
    g_texture_file_name = pc::linear_of(g_texture_name_buffer);
    std::strcpy(g_map_path, "MAP.ZUL");
    g_exit_code = 0;
    g_saved_video_mode = 3;
    g_joystick_off = 0;
    g_exit_armed = false;
    g_exit_message.clear();
    g_map_block = 0;
    g_sound_bank = 0;
    g_font_large = g_font_medium = g_font_small = 0;
    reset_input_block();
    reset_video_present();
    reset_palette_state();
    reset_view_layout();
    reset_run_game_state();
    reset_deck_loading();
    reset_screenshots();
    reset_text();
    reset_cd_audio();
    reset_galaxy_map();
    reset_sound_state();
    reset_clips();
    reset_draw_state();
    reset_combat_state();
    reset_flight_state();
}

// Only ProcessEnd is caught here; the other signals have to be caught in run_game.
int game_main(int argc, char** argv) {
    try {
        return game_main_body(argc, argv);
    } catch (const ProcessEnd& end) {
        return end.status;
    }
}

// The slot is overwritten even when the load fails. With fatal 0 the caller gets that 0 back and
// has to handle it.
pc::Linear load_required_file(pc::Linear* slot, const char* path, int fatal) {
    *slot = read_file_alloc(path);
    if (*slot == 0 && fatal) {
        pc::console_printf("\nFailed to load file '%s'.\n", path);
        // When the file exists, lack of memory is the likely cause, hence the hint.
        if (file_exists(path)) pc::console_printf("Try to free more memory.\n");
        end_process(1);
    }
    return *slot;
}

// Repeats until it gets a clear answer: Y accepts, N or Enter (13) declines, and other keys are
// ignored.
void ask_joystick_use() {
    pc::console_printf("\nJoystick capability detected...\n");
    pc::console_printf("Do you wish to use joystick control? (Y/N)\n");
    g_joystick_off = 2;
    for (;;) {
        int c = pc::console_getch();
        if (c == 'Y' || c == 'y') {
            g_joystick_off = 0;
            break;
        }
        if (c == 'N' || c == 'n' || c == 13) {
            g_joystick_off = 1;
            break;
        }
    }
    pc::console_printf(g_joystick_off == 0 ? "\nJoystick active.\n" : "\nJoystick declined.\n");
}

// Returns 0 on the normal path and 1 when memory is short. Nothing is thrown, so the caller must
// act on the 1.
int reserve_back_buffer() {
    uint32_t free_bytes = query_free_dos_memory();
    // This test also keeps the unsigned subtraction in the message from wrapping.
    if (free_bytes < kBackBufferBlockBytes) {
        pc::console_printf("\nQuor Vant requires a certain amount of free base ram.\n");
        pc::console_printf("You need to free at least another %d bytes.\n",
                           int(kBackBufferBlockBytes - free_bytes));
        pc::console_printf("Press SPACE to return to your operating system.\n");
        return 1;
    }
    g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
    return 0;
}

// Appends, so several texts come out in the order they were set.
void set_exit_message(const char* text) {
    g_exit_message += text;
}

// Code after a call does not run, but destructors do. The call must happen under run_game, since
// game_main does not catch this signal.
void exit_game() {
    throw ExitGameSignal{};
}

void exit_game_with_message(const char* text) {
    set_exit_message(text);
    exit_game();
}

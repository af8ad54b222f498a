/*
 * Runs a modal screen over the deck: run_options_screen samples a thumbnail of the view, draws the
 * screen into the back buffer, then loops, turning a click into an index in g_options_buttons and
 * calling the handler at the same index. The animate functions shift the lights toward the current
 * selection, difficulty and pointer position, one step per pass. g_save_header is shared scratch:
 * it holds whichever game, running or saved, was filled in or read last, and draw_save_info shows
 * what it finds there. The dialogues have their own wait loops and redraw the whole screen when
 * declined or answered.
 */
#include "game/deck/shell/options_screen.h"

#include <bit>
#include <cstring>

#include "game/deck/player/hands.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/save_games.h"
#include "game/deck/shell/startup.h"
#include "game/pc/machine.h"
#include "game/platform/cd_audio.h"
#include "game/platform/draw.h"
#include "game/platform/files.h"
#include "game/platform/iff.h"
#include "game/platform/images.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/sound.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/campaign/star_system.h"
#include "game/space/combat/cockpit.h"

int32_t g_selected_slot = kNoSlot;
// Each slot's frame colour, which also marks an empty slot: kEmptySlotColour means that
// scan_save_slots found no file it could open.
uint8_t g_slot_colours[8] = {};
uint32_t g_slot_dates[8] = {};
HeapHandle g_thumbnail = 0;
int32_t g_effects_slider = 128;
OptionGlows g_option_glows = {};

namespace {

constexpr uint8_t kKeyEsc = 0x01, kKeySpace = 0x39, kKeyF2 = 0x3C;
constexpr uint8_t kTextColour = 0x3D;
constexpr uint8_t kCurrentFrameColour = 0x7C;
constexpr uint8_t kModeFrameColour = 0x98;
constexpr uint8_t kGlowRow = 0x20;
constexpr uint32_t kConfirmBoxImage = 26;
constexpr int32_t kThumbnailX = 428, kThumbnailY = 28;
constexpr int32_t kSlotThumbnails[8][2] = {{28, 24},  {200, 24},  {28, 136}, {200, 136},
                                           {28, 248}, {200, 248}, {28, 360}, {200, 360}};
constexpr ButtonRect kCurrentFrame = {424, 591, 24, 131};

// The options picture and the confirmation box, held while the screen runs.
const PackDescriptor kOptionsPicture = {kOptionsScreenSlot, "PACS\\OPTIONSC.PAC"};
const PackDescriptor kPodulesBank = {kPodulesSlot, "PACS\\PODULES.BIF"};
const PackDescriptor* const kOptionsPacks[] = {&kOptionsPicture, &kPodulesBank, nullptr};

// Byte offset in the 640-byte rows of the back buffer. A negative sum would wrap to a huge
// unsigned value, so callers keep their coordinates on the screen.
uint32_t screen_offset(int32_t x, int32_t y) {
    return uint32_t(y) * 640 + uint32_t(x);
}

void frame_rect(const ButtonRect& r, uint8_t colour) {
    g_line_colour = colour;
    draw_rectangle(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}

void fill_box(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
    for (int32_t row = 0; row < height; ++row)
        std::memset(back_buffer() + screen_offset(x, y + row), colour, size_t(width));
}

// The text centred in a field `width` pixels wide from x, in the current font and colours.
void draw_centred(const char* text, int32_t x, int32_t y, int32_t width) {
    if (g_font == 0) return;
    // Text 60 pixels wide in a field of 142 from x 405 starts at 405 + 41 = 446. Text wider than
    // its field sticks out on both sides, and the clamp keeps its start on the row.
    int32_t left = x + (width - measure_text(text).width) / 2;
    if (left < 0) left = 0;
    g_text_window = {left, y, 0, 640, 0, 480};
    draw_text(text, back_buffer() + screen_offset(left, y));
}

void show_flip_and_flush() {
    present_screen();
    input_block().flip_request = 0xFFFF;
    flush_input();
}

void frame_display_modes() {
    for (int32_t mode = 0; mode < 4; ++mode)
        frame_rect(g_options_buttons[8 + mode],
                   mode == g_display_mode ? kHighlightColour : kModeFrameColour);
}

void draw_current_thumbnail() {
    if (g_thumbnail == 0) return;
    const uint8_t* source = heap_pointer(g_thumbnail);
    for (uint32_t row = 0; row < kThumbnailHeight; ++row)
        std::memcpy(back_buffer() + screen_offset(kThumbnailX, kThumbnailY + int32_t(row)),
                    source + row * kThumbnailWidth, kThumbnailWidth);
}

void show_current_game() {
    fill_save_header();
    draw_save_slot_frame(kNoSlot, true);
    draw_save_info();
}

// One step of a glow toward its target, shading the glow's rectangle with it.
bool step_glow(int32_t* counter, int32_t target, int32_t x, int32_t y, int32_t width,
               int32_t height) {
    if (*counter == target) return false;
    const int32_t step = target > *counter ? 1 : -1;
    *counter += step;
    // The shift changes pixels already in the back buffer, so the counter records how far they
    // stand from the plain picture. Redrawing the picture must zero the counter, as
    // draw_options_screen does, or the light would later fade below its original shade.
    shift_rectangle_colours(screen_offset(x, y), width, height, kGlowRow, step);
    return true;
}

// What a dialogue's wait saw on one round.
enum class DialogueInput { none, click, key };

DialogueInput next_input(ClickPoint* click) {
    if (pc::quit_requested()) exit_game();
    if (get_click(click)) return DialogueInput::click;
    if (get_key() != 0) return DialogueInput::key;
    pc::idle();
    return DialogueInput::none;
}

void on_slot(int32_t index, ClickPoint) {
    select_save_slot(index);
}
void on_display_mode(int32_t index, ClickPoint) {
    choose_display_mode(index - 8);
}
void on_load(int32_t, ClickPoint) {
    load_game();
}
void on_save(int32_t, ClickPoint) {
    save_game();
}
void on_volume(int32_t index, ClickPoint click) {
    set_volume_slider(index == 14 ? 5 : 6, click);
}
void on_quit(int32_t, ClickPoint) {
    ask_quit();
}
void on_difficulty(int32_t index, ClickPoint) {
    set_difficulty(index - 17);
}

// The deck view at the full 640x400 layout, and the current game's thumbnail sampled from it.
void take_thumbnail() {
    const int32_t mode = g_display_mode;
    // The mode is borrowed for this one drawing and put back below, since the mode frames and
    // leave_overlay_screen act on the player's own choice.
    g_display_mode = 0;
    set_view_layout();
    clear_view();
    g_last_view[3] = -1;
    g_view_moved = -1;
    if (g_current_sector != -1) {
        transform_deck_to_view();
        render_deck_view();
    }
    update_hands();
    g_display_mode = mode;
    g_thumbnail = heap_alloc(kThumbnailBytes);
    if (g_thumbnail == 0) exit_game_with_message("\nNo memory for the options screen.\n");
    const uint8_t* view = back_buffer() + g_view_layout.top_left;
    uint8_t* thumbnail = heap_pointer(g_thumbnail);
    // Every fourth pixel of every fourth row is kept: thumbnail pixel (10, 5) comes from view
    // pixel (40, 20), so 160 by 100 covers the 640 by 400 view.
    for (uint32_t row = 0; row < kThumbnailHeight; ++row)
        for (uint32_t column = 0; column < kThumbnailWidth; ++column)
            thumbnail[row * kThumbnailWidth + column] = view[row * 4 * 640 + column * 4];
}

} // namespace

// Edges are in the order x0, x1, y0, y1. The index is the button's identity: 0 to 7 save slots, 8
// to 11 display modes, 12 Load, 13 Save, 14 and 15 volumes, 16 Quit, 17 and 18 difficulty. The
// handlers and drawing code use these numbers directly, so moving an entry means changing them and
// g_options_handlers too.
const ButtonRect g_options_buttons[kOptionsButtonCount] = {
    {24, 191, 20, 127},   {196, 363, 20, 127},  {24, 191, 132, 239},  {196, 363, 132, 239},
    {24, 191, 244, 351},  {196, 363, 244, 351}, {24, 191, 356, 463},  {196, 363, 356, 463},
    {408, 495, 292, 355}, {516, 603, 292, 355}, {408, 495, 368, 431}, {516, 603, 368, 431},
    {404, 500, 140, 160}, {512, 612, 140, 160}, {440, 565, 239, 259}, {440, 565, 263, 283},
    {392, 624, 440, 464}, {569, 617, 239, 259}, {569, 617, 263, 283}};

const OptionsHandler g_options_handlers[kOptionsButtonCount] = {
    on_slot,   on_slot,         on_slot,         on_slot,         on_slot,         on_slot, on_slot,
    on_slot,   on_display_mode, on_display_mode, on_display_mode, on_display_mode, on_load, on_save,
    on_volume, on_volume,       on_quit,         on_difficulty,   on_difficulty};

void reset_options_screen() {
    g_selected_slot = kNoSlot;
    std::memset(g_slot_colours, 0, sizeof g_slot_colours);
    std::memset(g_slot_dates, 0, sizeof g_slot_dates);
    g_thumbnail = 0;
    g_effects_slider = 128;
    g_option_glows = {};
}

void run_options_screen() {
    g_loaded_texture_name = g_texture_file_name;
    enter_overlay_screen();
    // Taken before draw_options_screen, which unpacks its picture over the back buffer the
    // thumbnail is sampled from.
    take_thumbnail();
    load_pack_list(kOptionsPacks);
    draw_options_screen();
    InputTimerBlock& b = input_block();
    bool changed = false;
    for (;;) {
        if (changed) {
            b.flip_request = 0xFFFF;
            // A pass that follows a change waits out the countdown set by an earlier one, which
            // spaces out the glow steps and redraws. A pass with no change before it has no such
            // wait.
            while (b.countdown != 0) {
                if (pc::quit_requested()) exit_game();
                pc::idle();
            }
            b.countdown = 3;
            watch_cd_music();
        } else {
            // Nothing changed: the pass waits for the machine rather than spinning.
            pc::idle();
        }
        if (pc::quit_requested()) exit_game();
        changed = false;
        ++g_frame_counter;
        watch_cd_music();
        const uint8_t key = get_key();
        if (key == kKeyEsc || key == kKeySpace) break;
        if (key == kKeyF2) save_screenshot();
        ClickPoint click;
        if (get_click(&click)) {
            const int32_t hit =
                find_hit_rectangle(g_options_buttons, kOptionsButtonCount - 1, click.x, click.y);
            if (hit < 0) continue;
            g_options_handlers[hit](hit, click);
            changed = true;
        }
        // A light still on its way sets changed, so the paced passes go on until the glows reach
        // their targets: five steps for Load, eight for a difficulty light.
        if (animate_option_lights()) changed = true;
        if (animate_quit_light()) changed = true;
        if (changed) present_screen();
    }
    present_screen();
    heap_free(g_thumbnail);
    g_thumbnail = 0;
    release_pack_list(kOptionsPacks);
    leave_overlay_screen();
    // leave_overlay_screen puts back the view width saved on entry, which belongs to the mode in
    // force then. The layout is worked out again afterwards because the player may have picked
    // another mode.
    set_view_layout();
    for (int hand = 0; hand < 2; ++hand) {
        g_hand_positions[hand] = -1;
        g_hand_ready[hand] = 1;
    }
}

// Rebuilds the whole screen, and is also how the dialogues remove their box. It drops the slot
// selection, so a caller that needs the chosen slot after a dialogue must keep its own copy.
void draw_options_screen() {
    g_clip_window = {0, 0, 639, 479};
    const HeapHandle picture = *pack_slot(kOptionsScreenSlot);
    if (picture != 0)
        unpack_picture(heap_pointer(picture), heap_entry(picture)->size & kHeapSizeMask,
                       back_buffer(), kBackBufferBytes);
    g_option_glows = {};
    g_selected_slot = kNoSlot;
    draw_current_thumbnail();
    fill_save_header();
    // Drawn before scan_save_slots, which reads the slots' headers into g_save_header and would
    // leave a saved game's details to be shown here.
    draw_save_info();
    frame_display_modes();
    draw_slider_bar(5, g_music_volume);
    draw_slider_bar(6, g_effects_slider);
    scan_save_slots();
    for (int32_t slot = 0; slot < kSaveSlotCount; ++slot) draw_save_slot_frame(slot, false);
    present_screen();
    input_block().flip_request = 0xFFFF;
    present_screen();
    flush_input();
}

void scan_save_slots() {
    bool present[kSaveSlotCount] = {};
    for (int32_t slot = 0; slot < kSaveSlotCount; ++slot) {
        g_slot_colours[slot] = kEmptySlotColour;
        set_save_slot_digit(slot);
        const DosResult file = open_file_read(g_save_file_name);
        if (file.failed) continue;
        const uint16_t handle = uint16_t(file.value);
        const DosResult stamp = get_file_date_time(handle);
        g_slot_dates[slot] = stamp.failed ? 0 : stamp.value;
        SaveHeader header;
        const DosResult read = read_from_file(handle, sizeof header, &header);
        if (!read.failed && read.value == sizeof header) g_save_header = header;
        present[slot] = true;
        // The picture follows the header in the file, so these reads carry on from where the
        // header read stopped and put each row of 160 bytes directly in the slot's place on
        // screen.
        for (uint32_t row = 0; row < kThumbnailHeight; ++row)
            read_from_file(handle, kThumbnailWidth,
                           back_buffer() + screen_offset(kSlotThumbnails[slot][0],
                                                         kSlotThumbnails[slot][1] + int32_t(row)));
        close_file(handle);
    }
    // Newest first: 0x4F, then 0x4C and one less for each further slot.
    for (int32_t rank = 0;; ++rank) {
        // Each round takes the latest slot not yet ranked and clears its present flag, so the loop
        // ends once none is left. The date sits above the time in the stamp, so a plain integer
        // comparison orders them. Equal stamps go to the lower slot first. With eight saves the
        // colours end at 0x4D - 7 = 0x46.
        int32_t newest = kNoSlot;
        for (int32_t slot = 0; slot < kSaveSlotCount; ++slot)
            if (present[slot] && (newest == kNoSlot || g_slot_dates[slot] > g_slot_dates[newest]))
                newest = slot;
        if (newest == kNoSlot) break;
        present[newest] = false;
        g_slot_colours[newest] = uint8_t(rank == 0 ? 0x4F : 0x4D - rank);
    }
}

// Clicking the selected slot again cancels the selection. An empty slot can be selected too, which
// lights Save but not Load, and the box then shows the running game.
void select_save_slot(int32_t slot) {
    if (slot == g_selected_slot) {
        g_selected_slot = kNoSlot;
        draw_save_slot_frame(slot, false);
        show_current_game();
        return;
    }
    const int32_t previous = g_selected_slot;
    draw_save_slot_frame(slot, true);
    g_selected_slot = slot;
    if (previous != kNoSlot) draw_save_slot_frame(previous, false);
    if (g_slot_colours[slot] == kEmptySlotColour) {
        show_current_game();
        return;
    }
    set_save_slot_digit(slot);
    const DosResult file = open_file_read(g_save_file_name);
    if (file.failed) return;
    SaveHeader header;
    const DosResult read = read_from_file(uint16_t(file.value), sizeof header, &header);
    close_file(uint16_t(file.value));
    // A header that cannot be read leaves the box as it was.
    if (read.failed || read.value != sizeof header) return;
    g_save_header = header;
    draw_save_slot_frame(kNoSlot, false);
    draw_save_info();
}

// kNoSlot stands for the current game's frame. A slot's plain colour comes from its rank by date,
// so drawing it without the highlight restores that colour.
void draw_save_slot_frame(int32_t slot, bool highlighted) {
    if (slot == kNoSlot) {
        frame_rect(kCurrentFrame, highlighted ? kCurrentFrameColour : 0);
        return;
    }
    if (slot < 0 || slot >= kSaveSlotCount) return;
    frame_rect(g_options_buttons[slot], highlighted ? kHighlightColour : g_slot_colours[slot]);
}

void draw_save_info() {
    fill_box(404, 178, 144, 25, 0);
    g_font = g_font_medium;
    g_text_background = 0;
    if (g_save_header.deck_ship_type < 16) {
        g_text_colour = 0x8C;
        draw_centred(g_ship_type_names[g_save_header.deck_ship_type], 405, 178, 142);
    }
    const int32_t system = g_save_header.current_system;
    if (system < g_star_count && system < kMaxStarSystems) {
        // The buffer's last byte stays zero, so the string ends even when the name fills its
        // field. Trailing spaces are then cut, or they would push the centred name to the left.
        char name[sizeof(StarSystem::name)] = {};
        std::memcpy(name, g_star_systems[system].name, sizeof name - 1);
        for (size_t end = std::strlen(name); end > 0 && name[end - 1] == ' '; --end)
            name[end - 1] = 0;
        g_text_colour = 0x2A;
        draw_centred(name, 405, 191, 142);
    }
    g_text_background = 0xF0;
    g_text_colour = kTextColour;
    if (g_font != 0) {
        // Each nova bomb piece has a bit of its own, so the low four bits are counted: 0b1011
        // shows as 3. stasis_pieces is drawn as it stands.
        const int pieces = std::popcount(unsigned(g_save_header.nova_bomb_pieces & 15));
        g_text_window = {600, 178, 0, 640, 0, 480};
        draw_number(uint32_t(pieces), back_buffer() + screen_offset(600, 178));
        g_text_window = {600, 192, 0, 640, 0, 480};
        draw_number(g_save_header.stasis_pieces, back_buffer() + screen_offset(600, 192));
    }
    g_text_background = 0;
}

// Load lights only when the selected slot holds a game, Save for any selected slot. Bit 7 of
// g_difficulty is masked off, so 0x81 still lights difficulty 1. The |= makes every light step on
// each call, where || would stop at the first one that moved.
bool animate_option_lights() {
    const bool selected = g_selected_slot != kNoSlot;
    const bool full = selected && g_slot_colours[g_selected_slot] != kEmptySlotColour;
    const bool easy = (g_difficulty & 0x7F) == 0;
    bool moved = step_glow(&g_option_glows.load, full ? 5 : 0, 426, 142, 55, 19);
    moved |= step_glow(&g_option_glows.save, selected ? 5 : 0, 534, 142, 55, 19);
    moved |= step_glow(&g_option_glows.difficulty0, easy ? 8 : 0, 578, 245, 31, 10);
    moved |= step_glow(&g_option_glows.difficulty1, easy ? 0 : 8, 578, 269, 31, 10);
    return moved;
}

bool animate_quit_light() {
    const InputTimerBlock& b = input_block();
    const bool over = b.pointer_x >= 392 && b.pointer_y >= 440;
    return step_glow(&g_option_glows.quit, over ? 5 : 0, 430, 442, 151, 19);
}

void choose_display_mode(int32_t mode) {
    g_display_mode = mode;
    frame_display_modes();
}

void set_volume_slider(int32_t slider, ClickPoint click) {
    repeat_held_click(g_options_buttons[slider == 5 ? 14 : 15]);
    int32_t offset = int32_t(click.x) - 476;
    if (offset < 0) offset = 0;
    // A click at x 516 is 40 pixels along and gives 40 * 256 / 80 = 128. From x 556 the result is
    // 256 or more and is cut to 255; left of 476 it is 0.
    int32_t value = offset * 256 / 80;
    if (value > 255) value = 255;
    int32_t& stored = slider == 5 ? g_music_volume : g_effects_slider;
    if (value != stored) {
        stored = value;
        draw_slider_bar(slider, value);
    }
    set_music_volume(g_music_volume / 2);
    set_effects_volume(g_effects_slider / 2);
    set_cd_volume();
}

void set_difficulty(int32_t difficulty) {
    // The first hyperspace jump locks the difficulty with bit 7.
    if (g_difficulty & 0x80) return;
    g_difficulty = uint8_t(difficulty);
}

void show_slot_message(const char* text, int32_t slot) {
    if (slot < 0 || slot >= kSaveSlotCount) return;
    const ButtonRect& r = g_options_buttons[slot];
    g_font = g_font_large;
    g_text_colour = kTextColour;
    g_text_background = 0;
    draw_centred(text, r.x0, r.y0 + 40, 168);
    present_screen();
    input_block().flip_request = 0xFFFF;
}

bool ask_confirmation(int32_t question) {
    draw_image_opaque(kConfirmBoxImage, g_podules_bank(), screen_offset(392, 108));
    g_font = g_font_large;
    g_text_colour = kTextColour;
    g_text_background = 0;
    draw_centred(question == 0 ? "Load Old Game" : "Save Current Game", 405, 116, 204);
    show_flip_and_flush();
    bool answer = false;
    for (;;) {
        ClickPoint click;
        if (next_input(&click) != DialogueInput::click) continue; // keys are ignored
        const uint16_t y = click.y & 0x7FFF;
        // Clicks above y 140 do not count. Lower down, x from 456 to 555 is the gap between the
        // answers and keeps the dialogue waiting; 556 or more is yes.
        if (y < 140 || click.x < 100) continue;
        if (click.x < 456) break;
        if (click.x >= 556) {
            answer = true;
            break;
        }
    }
    draw_options_screen();
    return answer;
}

// Any key counts as no here, whereas ask_confirmation ignores keys. Declining redraws the screen,
// which also clears the slot selection.
void ask_quit() {
    draw_image_opaque(kConfirmBoxImage, g_podules_bank(), screen_offset(392, 400));
    g_font = g_font_large;
    g_text_colour = kTextColour;
    g_text_background = 0;
    draw_centred("Quit to DOS?", 408, 408, 204);
    show_flip_and_flush();
    for (;;) {
        ClickPoint click;
        const DialogueInput input = next_input(&click);
        if (input == DialogueInput::none) continue;
        if (input == DialogueInput::key) break;
        const uint16_t y = click.y & 0x7FFF;
        if (y < 430 || click.x < 392) continue;
        if (click.x < 456) break;
        if (click.x >= 556) exit_game();
    }
    draw_options_screen();
}

// The real-mode module with the input block shared by main code and interrupt-time code
// (timer tick, keyboard handlers): tick counter, frame countdown, held-key bits, key ring,
// mouse state and click rings, display page and bank.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/pc/memory.h"

#pragma pack(push, 1)
struct ClickPoint {
    uint16_t x, y;
};

struct InputTimerBlock {
    uint32_t tick_count;
    uint16_t control_bits;
    uint8_t last_key;
    uint8_t tick_divider;
    uint8_t pointer_off;
    uint16_t mouse_buttons;
    uint8_t busy;
    uint8_t bank_shift;
    uint8_t in_tick;
    uint16_t draw_page;
    uint16_t countdown;
    uint16_t current_bank;
    uint16_t rm_bank_routine;
    uint16_t card_type;
    uint16_t pointer_y;
    uint16_t pointer_x;
    uint16_t drawn_y;
    uint16_t drawn_x;
    uint16_t window_segment;
    uint16_t flip_request;
    uint16_t ati_port;
    uint8_t key_pairs[9][2];
    uint32_t click_bytes;
    uint32_t click_write;
    uint32_t inject_bytes;
    uint32_t inject_write;
    ClickPoint clicks[8];
    ClickPoint injected_clicks[8];
    uint8_t key_write;
    uint8_t key_count;
    uint8_t keys[8];
    uint16_t old_timer_offset;
    uint16_t old_timer_segment;
    uint16_t saved_sp;
    uint16_t saved_ss;
};
#pragma pack(pop)
static_assert(offsetof(InputTimerBlock, key_pairs) == 38);
static_assert(offsetof(InputTimerBlock, clicks) == 72);
static_assert(sizeof(InputTimerBlock) == 154);

// The module image, 2,344 bytes, in this order.
inline constexpr uint32_t kModuleSize = 2344;
inline constexpr uint32_t kModuleRmKeyboardHandler = 0x000;
inline constexpr uint32_t kModuleRmTimerHandler = 0x080;
inline constexpr uint32_t kModuleRmBankRoutines = 0x180; // 7 routines of 16 bytes
inline constexpr uint32_t kModuleStack = 0x200;          // 256 bytes
inline constexpr uint32_t kModuleInputBlock = 0x300;
inline constexpr uint32_t kModulePointerImage = 0x3A0;     // 240 bytes
inline constexpr uint32_t kModulePointerImageHeld = 0x490; // 240 bytes
inline constexpr uint32_t kModulePointerSave = 0x580;      // u32 place + 240 bytes
inline constexpr uint32_t kModuleVesaInfo = 0x680;         // 256 bytes
inline constexpr uint32_t kModuleCdArea = 0x780;           // CD request headers and buffers
inline constexpr uint32_t kModuleCdIoctlRequest = 0x780;   // 26 bytes
inline constexpr uint32_t kModuleCdFarPointer = 0x78E;     // its transfer address: offset, segment
inline constexpr uint32_t kModuleCdPlayRequest = 0x7A0;    // 22 bytes
inline constexpr uint32_t kModuleCdSeekRequest = 0x7B8;    // 24 bytes
inline constexpr uint32_t kModuleCdStopRequest = 0x7D0;    // 13 bytes
inline constexpr uint32_t kModuleCdIoctlBuffer = 0x7E0;    // 16 bytes
inline constexpr uint32_t kModuleParagraphs = 147;
inline constexpr uint32_t kTransferAreaParagraphs = 1024;
inline constexpr uint32_t kTransferAreaSize = 16384;

// The control bits of the nine key pairs.
inline constexpr uint16_t kKeyBitBack = 0x100, kKeyBitForward = 0x80, kKeyBitKeypad5 = 0x40,
                          kKeyBitTurnLeftFast = 0x20, kKeyBitTurnRightFast = 0x10,
                          kKeyBitLeft = 0x08, kKeyBitRight = 0x04, kKeyBitStrafeLeft = 0x02,
                          kKeyBitStrafeRight = 0x01;

extern pc::Linear g_input_timer_block;
extern pc::Linear g_module_address;
extern uint16_t g_module_segment;
extern uint16_t g_module_selector;
extern uint16_t g_transfer_segment;
extern uint16_t g_transfer_offset;
extern pc::Linear g_transfer_address;

inline InputTimerBlock& input_block() {
    return *pc::at<InputTimerBlock>(g_input_timer_block);
}
bool input_block_loaded();

void load_real_mode_module();
void install_keyboard_handlers();
void restore_keyboard_handlers();
bool keyboard_handlers_installed();

void timer_callback(uint32_t user);
void timer_tick();
void keyboard_handler();
void rm_keyboard_handler();
void update_control_bits(uint8_t code);

// The oldest queued make code, or 0 when the ring is empty.
uint8_t get_key();
void flush_input();
// Main code's wait for the countdown (a poll point each round).
void wait_countdown();
// The same, then the countdown set to `ticks` for the next frame; false, without waiting on,
// when the host asks the game to quit.
bool wait_frame(uint16_t ticks);
// Forgets the loaded module (machine reset in tests).
void reset_input_block();

/*
 * Copies texts into a block of 64 slots in the PC's memory, so that the message line can refer to
 * them by linear address.
 */
#include "game/space/campaign/space_texts.h"

#include <cstring>

#include "game/platform/text.h"

namespace {

constexpr uint32_t kSlotBytes = 48;
constexpr uint32_t kSlots = 64;
constexpr char kMark[kSlotBytes] = "space texts";

pc::Linear g_space_texts = 0;

char* slot(uint32_t i) {
    return reinterpret_cast<char*>(pc::host(g_space_texts + i * kSlotBytes, kSlotBytes));
}

// Slot 0 holds a mark: after a reset of the PC the block is gone and is laid out again.
void ensure_block() {
    if (g_space_texts != 0 && pc::is_inside(g_space_texts, kSlots * kSlotBytes) &&
        std::strcmp(slot(0), kMark) == 0)
        return;
    g_space_texts = pc::reserve_program_data(kSlots * kSlotBytes);
    std::memcpy(slot(0), kMark, kSlotBytes);
}

} // namespace

pc::Linear space_text(const char* text) {
    ensure_block();
    for (uint32_t i = 1; i < kSlots; ++i) {
        char* s = slot(i);
        // Slots fill from the front and none is given back, so the first empty one proves that the
        // text is not stored yet.
        if (s[0] == 0) {
            std::strncpy(s, text, kSlotBytes - 1);
            return g_space_texts + i * kSlotBytes;
        }
        // Compares the 47 characters a slot can keep, so a longer text finds its own shortened
        // copy, and texts alike that far share one.
        if (std::strncmp(s, text, kSlotBytes - 1) == 0) return g_space_texts + i * kSlotBytes;
    }
    return g_space_texts + kSlotBytes; // full: the first text rather than none
}

void post_space_message(const char* text, const char* text2, uint32_t frames) {
    // A missing second text is posted as address 0.
    post_space_message_at(space_text(text), text2 ? space_text(text2) : 0, frames);
}

void post_space_message_at(pc::Linear text, pc::Linear text2, uint32_t frames) {
    g_message_line.message_text = text;
    g_message_line.message_text2 = text2;
    g_message_line.message_frames = frames;
}

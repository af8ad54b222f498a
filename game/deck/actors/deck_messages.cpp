/*
 * Keeps the deck's message texts in one block of PC memory and points the message line at them.
 * post_deck_message turns text numbers into addresses through deck_text, which gets the block from
 * text_block; that lays it out on first use and again once its mark is gone. Texts sit in slots of
 * 64 bytes, so an address is the block's start plus 64 times the text number.
 */
#include "game/deck/actors/deck_messages.h"

#include <cstring>

#include "game/platform/text.h"
#include "game/space/campaign/ships.h"

namespace {

constexpr uint32_t kTextBytes = 64;
// 39 texts and the mark's slot: 64 * 40 = 2560 bytes.
constexpr uint32_t kBlockBytes = kTextBytes * (kDeckTextCount + 1);
constexpr char kMark[] = "deck messages";

// The DeckText value is the index here, so the order must follow the enum. Device names come from
// g_device_names instead.
const char* const kTexts[kTextDevice0] = {"Red",
                                          "Green",
                                          "Blue",
                                          "Yellow",
                                          "Purple",
                                          "Gold",
                                          "Grey",
                                          "Cyan",
                                          "door key found.",
                                          "Hyperspace link formed to Appolonea.",
                                          "Hyperspace link formed to Mezza Gruuk.",
                                          "Hyperspace link formed to Obedience.",
                                          "Hyperspace link formed to Sakrutani.",
                                          "Hyperspace link formed to Solitarius.",
                                          "Stasis Device complete!",
                                          "Piece of Nova Bomb teleported to ship.",
                                          "Nova Bomb completed!",
                                          "Nova Bomb already complete!",
                                          "Bonus Energy transmitted from Revev homeworld.",
                                          "teleported to ship and Installed",
                                          "teleported to cargo"};

pc::Linear g_deck_texts = 0;

char* slot(uint32_t i) {
    return reinterpret_cast<char*>(pc::host(g_deck_texts + i * kTextBytes, kTextBytes));
}

// The last slot holds a mark: after a reset of the PC the block is laid out again.
pc::Linear text_block() {
    // The range test must precede strcmp, which reads the slot through the old address.
    if (g_deck_texts != 0 && pc::is_inside(g_deck_texts, kBlockBytes) &&
        std::strcmp(slot(kDeckTextCount), kMark) == 0)
        return g_deck_texts;
    g_deck_texts = pc::reserve_program_data(kBlockBytes);
    // Numbers from kTextDevice0 (21) up take device names: 23 copies g_device_names[2].
    for (uint32_t i = 0; i < kDeckTextCount; ++i)
        std::strncpy(slot(i), i < kTextDevice0 ? kTexts[i] : g_device_names[i - kTextDevice0],
                     kTextBytes - 1);
    // Written last, so the mark stands only in a block whose texts are all in place.
    std::strcpy(slot(kDeckTextCount), kMark);
    return g_deck_texts;
}

} // namespace

pc::Linear deck_text(int text) {
    // A number out of range falls back to text 0, "Red".
    if (text < 0 || text >= kDeckTextCount) text = 0;
    return text_block() + uint32_t(text) * kTextBytes;
}

void post_deck_message(int text, int text2, uint32_t frames) {
    g_message_line.message_text = deck_text(text);
    // Address 0 stands for no second text.
    g_message_line.message_text2 = text2 < 0 ? 0 : deck_text(text2);
    g_message_line.message_frames = frames;
}

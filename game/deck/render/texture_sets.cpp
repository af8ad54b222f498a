/*
 * Caches where the texels of the loaded texture set lie and how many whole textures it holds, both
 * read from the heap entry in the deck's texture slot. bind_deck_texture_set fills the pair, and
 * texture_texels returns null until it has done so.
 */
#include "game/deck/render/texture_sets.h"

#include "game/deck/shell/game_state.h"
#include "game/deck/world/deck_loading.h"
#include "game/platform/heap.h"
#include "game/platform/packs.h"

const uint8_t* g_texture_texels = nullptr;
uint32_t g_texture_count = 0;

void bind_deck_texture_set() {
    // Cleared first, so that each early return below leaves no set bound instead of a stale
    // pointer.
    g_texture_texels = nullptr;
    g_texture_count = 0;
    const uint32_t* slot = texture_pack_slot();
    if (slot == nullptr) return;
    // The deck packs bring the set; a deck entered before they were loaded fetches it here.
    if (*slot == 0 && g_texture_file_name != 0) load_deck_texture_set();
    if (*slot == 0) return;
    const HeapEntry* entry = heap_entry(*slot);
    if (entry == nullptr || entry->address == 0) return;
    // The division drops a partial texture at the end: 40,000 bytes count as 2 textures.
    const uint32_t count = (entry->size & kHeapSizeMask) / kTextureBytes;
    if (count == 0) return;
    g_texture_count = count < uint32_t(kTexturesPerSet) ? count : uint32_t(kTexturesPerSet);
    g_texture_texels = heap_pointer(*slot);
}

const uint8_t* texture_texels(uint8_t texture_byte) {
    if (g_texture_texels == nullptr) return nullptr;
    uint32_t number = texture_byte & kTextureNumberMask;
    // Texture 0 exists whenever a set is bound, since binding refuses a count of 0. Byte 0xC6
    // masks to 70 and so falls back to it, while 0x85 gives texture 5.
    if (number >= uint32_t(kTexturesPerSet) || number >= g_texture_count) number = 0;
    return g_texture_texels + number * kTextureBytes;
}

void reset_texture_sets() {
    g_texture_texels = nullptr;
    g_texture_count = 0;
}

std::string check_texture_set(uint32_t size) {
    constexpr uint32_t kSetBytes = kTexturesPerSet * kTextureBytes;
    if (size >= kSetBytes) return "";
    return std::to_string(size) + " bytes, fewer than the " + std::to_string(kSetBytes) + " of " +
           std::to_string(kTexturesPerSet) + " textures";
}

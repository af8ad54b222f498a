/*
 * Once a frame the deck's records are searched for an item close to the player, and the first one
 * found leaves the map and becomes a key, a stasis piece, a nova bomb piece or energy.
 * collect_pickups does the search and collect applies the effect, with its message and sound. Both
 * rely on the x of a record to tell a present item from an empty one.
 */
#include "game/deck/actors/pickups.h"

#include <algorithm>

#include "game/deck/actors/deck_messages.h"
#include "game/deck/actors/monster_kinds.h"
#include "game/deck/actors/monsters.h"
#include "game/deck/player/hands.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/world/deck_map.h"
#include "game/platform/draw.h"
#include "game/platform/sound.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/galaxy.h"

namespace {

constexpr uint32_t kMessageFrames = 200;
constexpr int32_t kUnlinking = 0x3FFF;
constexpr int kStasisPieces = 6;
constexpr int32_t kNovaComplete = 15;

struct KeyIndicator {
    uint8_t colour;
    int32_t column, row;
};
constexpr KeyIndicator kKeyIndicators[kDoorKeyCount] = {
    {0x37, 8, 441},   {0x27, 8, 451},   {0x47, 8, 461},   {0x57, 8, 471},
    {0x67, 619, 441}, {0x77, 619, 451}, {0xF7, 619, 461}, {0xB7, 619, 471}};

// g_monster_index must already name this record, because relink_monster works by it. The empty
// mark is set last, after the link has moved; collect_pickups skips a record that bears it.
void unlink_item(MonsterRecord* r) {
    r->x = kUnlinking;
    relink_monster(r);
    r->x = kEmptyRecord;
}

void collect(MonsterRecord* r, int32_t index) {
    // unlink_item overwrites x, and the nova branch needs the old place to put the item back.
    const int32_t x = r->x;
    g_monster_index = index;
    unlink_item(r);
    const int32_t kind = r->kind;
    if (kind <= kKeyKindLast) {
        g_door_keys[kind & 7] = 1;
        post_deck_message(kTextKeyRed + (kind & 7), kTextKeyFound, kMessageFrames);
        draw_key_indicators();
        play_sound_effect(5);
    } else if (kind <= kStasisKindLast) {
        if (g_stasis_pieces >= kStasisPieces || g_stasis_pieces < 0) return;
        open_stasis_link();
        // The text is chosen before the count goes up, so the first piece shows kTextStasis0.
        post_deck_message(kTextStasis0 + g_stasis_pieces, -1, kMessageFrames);
        ++g_stasis_pieces;
        play_sound_effect(4);
    } else if (kind <= kNovaKindLast) {
        if (g_nova_bomb_pieces == kNovaComplete) {
            r->x = x; // put back: it stays for the next frame
            relink_monster(r);
            post_deck_message(kTextNovaAlreadyComplete, -1, kMessageFrames);
            return;
        }
        // Each piece is one bit, so a second copy of a held piece changes nothing; 1, 2, 4 and 8
        // together make 15, the complete bomb.
        g_nova_bomb_pieces |= 1 << (kind - kNovaKindFirst);
        play_sound_effect(4);
        post_deck_message(g_nova_bomb_pieces == kNovaComplete ? kTextNovaCompleted : kTextNovaPiece,
                          -1, kMessageFrames);
    } else {
        g_energy = std::min(g_energy + 1000, 9999);
        post_deck_message(kTextBonusEnergy, -1, kMessageFrames);
        // The readout is drawn with a pitch of 640 whatever the current view uses, then the view's
        // own pitch returns.
        const int32_t pitch = g_view_layout.pitch;
        g_view_layout.pitch = 640;
        draw_energy_readout();
        g_view_layout.pitch = pitch;
        play_sound_effect(4);
    }
}

} // namespace

void collect_pickups() {
    const uint32_t count = std::min<uint32_t>(g_deck_map_header.monster_count, kMaxMonsterRecords);
    for (uint32_t i = 0; i < count; ++i) {
        MonsterRecord* r = monster_record(i);
        if (r->x == kEmptyRecord || r->kind < kItemKindFirst || r->kind > kEnergyKindLast) continue;
        const int32_t dh = r->height - g_player_height;
        if (dh >= 70 || dh <= -70) continue;
        // The squares are summed in 64 bits so that distant records cannot overflow. The reach is
        // under 50 units: offsets of 30 and 39 give 2421 and collect, 30 and 40 give 2500 and do
        // not.
        const int64_t dx = int64_t(r->x) - g_player_x, dy = int64_t(r->y) - g_player_y;
        if (dx * dx + dy * dy >= 2500) continue;
        collect(r, int32_t(i));
        return;
    }
}

void draw_key_indicators() {
    if (g_back_buffer == 0) return;
    for (int index = kDoorKeyCount - 1; index >= 0; --index) {
        if (g_door_keys[index] == 0) continue;
        const KeyIndicator& k = kKeyIndicators[index];
        recolour_rectangle(uint32_t(k.row * 640 + k.column), 13, 5, 0x90, k.colour);
    }
    g_hud_dirty = 0xFFFFFFFFu;
}

/*
 * Gives the saved block the values of a new game. The whole block is zeroed first and the fields
 * that start with something else are written afterwards, so a new field needs a line here only if
 * zero is the wrong start.
 */
#include "game/deck/shell/game_state.h"

#include <cstring>

#include "game/deck/actors/intruders.h"

void reset_game_state() {
    std::memset(&g_game_state, 0, sizeof g_game_state);
    GameState& s = g_game_state;
    std::memset(s.unused_01AC, 0xFF, sizeof s.unused_01AC);
    std::memset(s.unused_0314, 0xFF, sizeof s.unused_0314);
    std::memset(s.spell_list, 0xFF, sizeof s.spell_list);
    // The program's data start with the values of a new game.
    s.hand_spells[0] = 0xFFFFFF0Du;
    s.hand_spells[1] = 0xFFFFFF04u;
    s.spell_list_selection = 4;
    s.learnt_spells[0] = s.learnt_spells[1] = s.learnt_spells[5] = s.learnt_spells[6] =
        s.learnt_spells[7] = 1;
    for (int32_t& item : s.cargo_items) item = -1;
    s.energy = 500;
    s.health = 101;
    s.health_change = 1;
    s.saved_throttle = 0x80;
    s.time_compression = 1;
    s.auto_fire = 1;
    s.known_disguises[0] = 1; // the Imposter can always show an Imperial Scout
    s.eye_to_feet = 60;
    s.deck_ship_type = 13;
    s.map_focal = 250;
    s.map_distance = 300;
    s.map_yaw = 750;
    s.course_target = -1;
    // -1 means no segment, as in find_player_segment; the 0 left by the memset could be taken for
    // an index.
    s.current_segment = -1;
    s.current_sector = -1;
    for (int32_t& owner : s.monsdata_owners) owner = -1;
    // Comes after the memset, which would wipe whatever it stores in the block.
    reset_intruder_spawns();
}

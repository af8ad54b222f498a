// Which deck map and texture set belong to each ship type and planetary base. Plain data:
// the game's loaders and the forge's deck step both read it.
#pragma once

#include <cstdint>

// The three ship tables below are parallel: one ship type indexes all of them. Type 9, for
// example, gives PIR\FRIGATE, 6 and PIROTEX.TEX.
inline constexpr int kShipDeckTypes = 16;
// The size is fixed here rather than taken from the list, so a base left out of g_base_decks would
// compile and leave a null map pointer at the end.
inline constexpr int kBaseCount = 49;

inline constexpr const char* g_ship_deck_dirs[kShipDeckTypes] = {
    "IMP\\SCOUT",    "IMP\\ENFORCE",  "IMP\\CRUISER",  "IMP\\STARBASE",
    "VARG\\STALKER", "VARG\\DESTROY", "VARG\\ANHILAT", "VARG\\TOWER",
    "PIR\\MARAUDR",  "PIR\\FRIGATE",  "PIR\\GALLEON",  "PIR\\HIDEOUT",
    "DARK\\DARK_1",  "DARK\\DARK_2",  "DARK\\DARK_3",  "DARK\\DARK_4"};

// Eight types hold 0 here (3, 4, 7 and 11 to 15), so a reader must handle 0 before it divides by
// the value or picks from that many.
inline constexpr uint8_t g_ship_deck_variants[kShipDeckTypes] = {4, 4, 6, 0, 0, 6, 6, 0,
                                                                 6, 6, 6, 0, 0, 0, 0, 0};

inline constexpr const char* g_ship_textures[kShipDeckTypes] = {
    "TEXAS\\IMPTEX.TEX",  "TEXAS\\IMPTEX.TEX",  "TEXAS\\IMPTEX.TEX",  "TEXAS\\IMPTEX.TEX",
    "TEXAS\\VARGTEX.TEX", "TEXAS\\VARGTEX.TEX", "TEXAS\\VARGTEX.TEX", "TEXAS\\VARGTEX.TEX",
    "TEXAS\\PSCUTEX.TEX", "TEXAS\\PIROTEX.TEX", "TEXAS\\PIROTEX.TEX", "TEXAS\\PSCUTEX.TEX",
    "TEXAS\\DARKTEX.TEX", "TEXAS\\DARKTEX.TEX", "TEXAS\\DARKTEX.TEX", "TEXAS\\DARKTEX.TEX"};

// Order matters: BaseDeck::texture stores positions in this list, so new sets belong at the end.
inline constexpr const char* g_base_textures[] = {"TEXAS\\SHAALTEX.TEX", "TEXAS\\BASETEX.TEX",
                                                  "TEXAS\\PBASETEX.TEX", "TEXAS\\VBASETEX.TEX"};

struct BaseDeck {
    // Must stay within 0 to 3, since nothing here checks it.
    uint8_t texture; // index into g_base_textures
    const char* map;
};

// Entry 0 stands alone, then come three runs of 16 with textures 1, 2 and 3. The last map of each
// run fills it up: BASE7 serves bases 7 to 16, P_BASE6 22 to 32 and V_BASE5 37 to 48.
inline constexpr BaseDeck g_base_decks[kBaseCount] = {
    {0, "BASE\\PL4"},     {1, "BASE\\BASE1"},   {1, "BASE\\BASE2"},   {1, "BASE\\BASE3"},
    {1, "BASE\\BASE4"},   {1, "BASE\\BASE5"},   {1, "BASE\\BASE6"},   {1, "BASE\\BASE7"},
    {1, "BASE\\BASE7"},   {1, "BASE\\BASE7"},   {1, "BASE\\BASE7"},   {1, "BASE\\BASE7"},
    {1, "BASE\\BASE7"},   {1, "BASE\\BASE7"},   {1, "BASE\\BASE7"},   {1, "BASE\\BASE7"},
    {1, "BASE\\BASE7"},   {2, "BASE\\P_BASE1"}, {2, "BASE\\P_BASE2"}, {2, "BASE\\P_BASE3"},
    {2, "BASE\\P_BASE4"}, {2, "BASE\\P_BASE5"}, {2, "BASE\\P_BASE6"}, {2, "BASE\\P_BASE6"},
    {2, "BASE\\P_BASE6"}, {2, "BASE\\P_BASE6"}, {2, "BASE\\P_BASE6"}, {2, "BASE\\P_BASE6"},
    {2, "BASE\\P_BASE6"}, {2, "BASE\\P_BASE6"}, {2, "BASE\\P_BASE6"}, {2, "BASE\\P_BASE6"},
    {2, "BASE\\P_BASE6"}, {3, "BASE\\V_BASE1"}, {3, "BASE\\V_BASE2"}, {3, "BASE\\V_BASE3"},
    {3, "BASE\\V_BASE4"}, {3, "BASE\\V_BASE5"}, {3, "BASE\\V_BASE5"}, {3, "BASE\\V_BASE5"},
    {3, "BASE\\V_BASE5"}, {3, "BASE\\V_BASE5"}, {3, "BASE\\V_BASE5"}, {3, "BASE\\V_BASE5"},
    {3, "BASE\\V_BASE5"}, {3, "BASE\\V_BASE5"}, {3, "BASE\\V_BASE5"}, {3, "BASE\\V_BASE5"},
    {3, "BASE\\V_BASE5"}};

// The 32 intruder spawn points of the player's own ship: x, y, direction (eighths), target.
struct IntruderSpawnPoint {
    int16_t x, y;
    uint8_t direction, target;
};
// Points may share a target: 14 has two, 18 has four and 19 has seven. The directions used are
// even, so intruders face in quarter turns, 2 being one quarter.
inline constexpr IntruderSpawnPoint g_intruder_spawn_points[32] = {
    {-1232, 574, 4, 0},   {576, -30, 0, 1},    {-2046, -736, 6, 3},  {1298, -160, 6, 4},
    {1336, 802, 0, 5},    {-1242, 1778, 0, 2}, {612, 574, 4, 6},     {-2000, -228, 4, 7},
    {-588, 412, 2, 8},    {224, -274, 4, 9},   {-240, -1104, 6, 10}, {-80, 1488, 6, 11},
    {200, 1422, 4, 12},   {454, -728, 6, 13},  {1092, 748, 0, 14},   {-1724, 748, 0, 14},
    {-428, -390, 0, 15},  {-208, -390, 0, 15}, {-1212, 1384, 0, 16}, {574, 1384, 0, 16},
    {-320, -316, 0, 17},  {848, 2504, 4, 18},  {640, 2064, 0, 18},   {-1512, 2008, 0, 18},
    {-1312, 2688, 4, 18}, {-312, 968, 0, 19},  {-832, 1752, 2, 19},  {-832, 1200, 2, 19},
    {232, 1096, 6, 19},   {-40, 592, 0, 19},   {-40, -794, 0, 19},   {-760, 208, 2, 19}};

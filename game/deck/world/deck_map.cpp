/*
 * Holds the one loaded deck map and turns its file offsets into linear addresses that the header's
 * accessors follow. The check reads the block while it still holds offsets, so it has to come
 * before relocation. Relocation may run once per loaded block, since a second pass would add the
 * block's address to the table entries again.
 */
#include "game/deck/world/deck_map.h"

#include <cstdio>

#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_validator.h"

pc::Linear g_map_block = 0;
DeckMapHeader g_deck_map_header{};
char g_map_file_name[32] = "MAP.ZUL";
uint32_t g_map_file_size = kMapBlockSize;

namespace {

void relocate_table(uint32_t table, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* entry = pc::host(table + 4 * i, 4);
        uint32_t v;
        std::memcpy(&v, entry, 4);
        v += g_map_block;
        std::memcpy(entry, &v, 4);
    }
}

} // namespace

void relocate_map_header() {
    // Only this copy of the header is changed; the header inside the block keeps its offsets,
    // while the tables are rewritten in place.
    std::memcpy(&g_deck_map_header, pc::host(g_map_block, sizeof g_deck_map_header),
                sizeof g_deck_map_header);
    DeckMapHeader& h = g_deck_map_header;
    for (uint32_t* field :
         {&h.script_table, &h.command_table, &h.monster_table, &h.sector_table, &h.side_array,
          &h.point_array, &h.segment_table, &h.segment_data, &h.start})
        *field += g_map_block;
    // The tables are reached through the fields relocated above, so the order matters. With the
    // block at 0x10000, an entry 0x200 becomes 0x10200.
    relocate_table(h.script_table, h.script_count);
    relocate_table(h.command_table, h.command_count);
    relocate_table(h.sector_table, h.sector_count);
    relocate_table(h.segment_table, h.segment_count);
    relocate_table(h.monster_table, h.monster_count);
}

std::string check_map_block(uint32_t size) {
    if (size > kMapBlockSize) size = kMapBlockSize;
    return validate_deck_map(pc::host(g_map_block, kMapBlockSize), size);
}

void note_map_file(const char* name, uint32_t size) {
    std::snprintf(g_map_file_name, sizeof g_map_file_name, "%s", name);
    g_map_file_size = size;
}

void check_map_block_or_exit() {
    const std::string fault = check_map_block(g_map_file_size);
    if (fault.empty()) return;
    static char message[256];
    std::snprintf(message, sizeof message, "\nDeck map %s is damaged: %s.\n", g_map_file_name,
                  fault.c_str());
    exit_game_with_message(message);
}

void reset_deck_map() {
    g_map_block = 0;
    g_deck_map_header = {};
    note_map_file("MAP.ZUL", kMapBlockSize);
}

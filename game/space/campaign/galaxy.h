// The galaxy table (PACS\STARS.DAT), its backup and the hyper-links of the Stasis goal.
#pragma once

#include <cstdint>
#include <string>

#include "game/space/campaign/star_system.h"

extern const char g_stars_file_name[];
extern StarSystem g_star_backup[kMaxStarSystems];

// The number of usable records: the count, never more than the table holds.
uint32_t star_count_in_table();
StarSystem* star_system(int32_t index); // none beyond the count
// The name without its padding blanks.
std::string star_name(const StarSystem& system);

// Writes the count and `length` bytes of records as the new PACS\STARS.DAT, keeping the old
// one as PACS\STARS.BAK. False, with both files as they were, when it cannot be written.
bool write_stars_file(uint32_t length);
void restore_star_table();
// Nothing when either system lies beyond the count.
void add_hyper_link(int32_t system, int32_t destination);
void remove_hyper_link(int32_t system, int32_t destination);
void open_stasis_link();
void close_stasis_links();

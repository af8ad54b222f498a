/*
 * Gives bounded access to the star table, writes it to disk and opens or closes the links of the
 * Stasis goal. Lookups go through star_system, which yields null beyond the usable count, and the
 * link functions then do nothing. Saving builds a complete new file first and only then swaps it
 * in by renaming.
 */
#include "game/space/campaign/galaxy.h"

#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/pc/dos.h"

const char g_stars_file_name[] = "PACS\\STARS.DAT";
StarSystem g_star_backup[kMaxStarSystems];

namespace {

constexpr char kBackupName[] = "PACS\\STARS.BAK";
constexpr char kNewName[] = "PACS\\STARS.NEW";

// The hyper-link pair each Stasis piece opens, by the count of pieces found before it.
constexpr int kStasisPairs = 5;
// The first system of each pair is where the next piece lies according to g_stasis_piece_systems:
// with 0 found, the link between 73 and 30 opens, and entry 1 there is 73.
constexpr uint8_t kStasisLinks[kStasisPairs][2] = {{73, 30}, {74, 50}, {87, 62}, {1, 0}, {14, 79}};

bool write_new_file(const void* data, uint32_t size) {
    pc::DosReply created = pc::dos_create(kNewName, 0);
    if (created.carry) return false;
    uint16_t handle = uint16_t(created.value);
    pc::DosReply written = pc::dos_write(handle, size, data);
    bool closed = !pc::dos_close(handle).carry;
    // A short write or a failed close counts as failure too, and the partial file is removed.
    if (written.carry || written.value != size || !closed) {
        pc::dos_delete(kNewName);
        return false;
    }
    return true;
}

} // namespace

uint32_t star_count_in_table() {
    uint32_t count = uint32_t(g_star_count);
    // Compared as unsigned, so a negative count is also cut to the table's size.
    return count > uint32_t(kMaxStarSystems) ? uint32_t(kMaxStarSystems) : count;
}

StarSystem* star_system(int32_t index) {
    if (index < 0 || uint32_t(index) >= star_count_in_table()) return nullptr;
    return &g_star_systems[index];
}

std::string star_name(const StarSystem& system) {
    std::string name(system.name, strnlen(system.name, sizeof(system.name)));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

bool write_stars_file(uint32_t length) {
    if (length > kMaxStarSystems * kStarRecordBytes) return false;
    // The count and the records are written in one piece from the state block, hence the 4 extra
    // bytes.
    if (!write_new_file(&g_game_state.star_count, length + 4)) return false;
    pc::dos_delete(kBackupName);
    // Remembered because only a file moved aside in this call may be moved back if the second
    // rename fails.
    bool had_old = !pc::dos_rename(g_stars_file_name, kBackupName).carry;
    if (pc::dos_rename(kNewName, g_stars_file_name).carry) {
        if (had_old) pc::dos_rename(kBackupName, g_stars_file_name);
        pc::dos_delete(kNewName);
        return false;
    }
    return true;
}

void restore_star_table() {
    uint32_t count = star_count_in_table();
    if (count == 0) return;
    std::memcpy(g_star_systems, g_star_backup, count * kStarRecordBytes);
}

void add_hyper_link(int32_t system, int32_t destination) {
    StarSystem* s = star_system(system);
    if (s == nullptr || star_system(destination) == nullptr) return;
    // Slots fill from the last to the first; with all four taken the link is dropped silently.
    for (int slot = 3; slot >= 0; --slot)
        if (s->links[slot] == kNoLink) {
            s->links[slot] = uint8_t(destination);
            return;
        }
}

void remove_hyper_link(int32_t system, int32_t destination) {
    StarSystem* s = star_system(system);
    if (s == nullptr) return;
    for (int slot = 3; slot >= 0; --slot)
        if (s->links[slot] == uint8_t(destination)) {
            s->links[slot] = kNoLink;
            return;
        }
}

void open_stasis_link() {
    if (g_stasis_pieces < 0 || g_stasis_pieces >= kStasisPairs) return;
    const uint8_t* pair = kStasisLinks[g_stasis_pieces];
    add_hyper_link(pair[0], pair[1]);
    add_hyper_link(pair[1], pair[0]);
}

void close_stasis_links() {
    // Both directions of each pair are removed, and a link that was never opened is simply not
    // found.
    for (int i = kStasisPairs - 1; i >= 0; --i) {
        remove_hyper_link(kStasisLinks[i][0], kStasisLinks[i][1]);
        remove_hyper_link(kStasisLinks[i][1], kStasisLinks[i][0]);
    }
}

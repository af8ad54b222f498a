/*
 * Compiles the text description of the galaxy into the binary table the game loads. stars_dat
 * reads the source, parse_galaxy sorts its lines into systems and fleet targets, and
 * compile_galaxy checks each system while appending its 44-byte record. Rules that span systems,
 * such as two-way hyper-links, are checked once all records are built. A broken rule throws, so
 * forge_galaxy writes its two files only from a table that compiled completely.
 */
#include "tools/forge/galaxy.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace forge {

namespace {

// Hyper-links are stored as single bytes with 0xFF marking a free slot, so system numbers must
// stop at 254.
constexpr int kMaxSystems = 255;
constexpr int kBaseCount = 49;
constexpr int kNameChars = 15;
// The player starts in system 94 of a galaxy that has it, else in system 0; base 0 is the
// player's own deck and belongs to that system alone.
constexpr size_t kStartSystem = 94;

// Removing the carriage return as well lets sources with CRLF line ends parse the same.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string& s, char mark) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, mark)) parts.push_back(trim(part));
    // getline yields nothing after a final mark, so `a|b|` would give two parts instead of three.
    // A system without hyper-links ends in such a field.
    if (!s.empty() && s.back() == mark) parts.push_back(""); // an empty last field
    return parts;
}

// The number is the system's zero-based place among the system lines, not its line in the text.
[[noreturn]] void fault(size_t system, const std::string& what) {
    throw std::runtime_error("content/galaxy/stars.txt, system " + std::to_string(system) + ": " +
                             what);
}

int number_in(const std::string& word, int low, int high, size_t system, const char* field) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The whole word must be used up: `12x` stops after two characters and is refused.
    if (used != word.size() || value < low || value > high)
        fault(system, std::string(field) + " '" + word + "' is not " + std::to_string(low) + ".." +
                          std::to_string(high));
    return value;
}

// The seed the game's system view takes from a system's coordinates. At 0 the generator
// stays at 0: the system would always have four planets and, for the first system, the same
// angle and picture for every planet.
uint8_t system_view_seed(int x, int y, int z) {
    // Only the low bytes count, and negative coordinates wrap modulo 256. For 1, 0, 0 the steps
    // give 8, 8, 1, 1 and a seed of 2; for 1, 0, 1 the last exclusive-or gives 0. Moving z by one
    // unit always leaves zero, because it changes that operand alone.
    uint8_t a = uint8_t(uint8_t(x) << 3);
    a = uint8_t(a ^ uint8_t(y));
    a = uint8_t((a >> 3) | (a << 5));
    a = uint8_t(a ^ uint8_t(z));
    return uint8_t((a << 1) | (a >> 7));
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> list;
    std::istringstream in(s);
    for (std::string w; in >> w;) list.push_back(w);
    return list;
}

void put_s32(Bytes& b, int32_t v) {
    put_u32le(b, uint32_t(v));
}

} // namespace

GalaxySource parse_galaxy(const std::string& text) {
    GalaxySource source;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("fleet ", 0) == 0) {
            // The number of systems is not known yet, so this tests only the widest range;
            // compile_galaxy tests against the real count. Several fleet lines add to one list.
            for (const std::string& w : words(line.substr(6)))
                source.fleet.push_back(number_in(w, 0, kMaxSystems - 1, 0, "fleet target"));
            continue;
        }
        // A system's place in this list is its number, which hyper-links, fleet targets and the
        // start system rely on. Reordering the lines therefore renumbers them.
        source.lines.push_back(line);
    }
    if (source.lines.empty() || source.lines.size() > size_t(kMaxSystems))
        throw std::runtime_error("content/galaxy/stars.txt: 1..255 systems are needed");
    return source;
}

// Fields run name, owner, class, strength, base, coordinates, ships, hyper-links. The record's
// order differs: coordinates come first and the name last, so the order of the appends below is
// the file format.
Bytes compile_galaxy(const GalaxySource& source) {
    static const std::map<std::string, int> kOwners = {
        {"imperial", 0}, {"varg", 1}, {"pirate", 2}, {"free", 3}};
    const size_t count = source.lines.size();
    // Sets refuse duplicates and iterate in ascending order, so hyper-links are stored sorted,
    // whatever their order in the source.
    std::vector<std::set<int>> links(count);
    std::set<int> bases;
    Bytes out;
    put_u32le(out, uint32_t(count));
    for (size_t i = 0; i < count; ++i) {
        std::vector<std::string> f = split(source.lines[i], '|');
        if (f.size() != 8) fault(i, "8 fields separated by | are needed");
        const std::string& name = f[0];
        if (name.empty() || name.size() > size_t(kNameChars)) fault(i, "a name of 1..15 letters");
        auto owner = kOwners.find(f[1]);
        if (owner == kOwners.end()) fault(i, "unknown owner '" + f[1] + "'");
        int star_class = number_in(f[2], 0, 15, i, "class");
        int strength = number_in(f[3], 0, 15, i, "strength");
        // 0xFFFF stands for a system without a base, written `-` in the source.
        uint16_t base = 0xFFFF;
        if (f[4] != "-") {
            base = uint16_t(number_in(f[4], 0, kBaseCount - 1, i, "base"));
            if (!bases.insert(base).second) fault(i, "base " + f[4] + " is used twice");
            const size_t start = count > kStartSystem ? kStartSystem : 0;
            if (base == 0 && i != start)
                fault(i, "base 0 is the player's own ship: only the "
                         "start system may have it");
        }
        std::vector<std::string> xyz = words(f[5]);
        if (xyz.size() != 3) fault(i, "three coordinates are needed");
        // Packs the list into 32 bits: the lowest four hold the count and each ship takes the next
        // four, which is why seven is the limit. `3 base` gives 0xF32.
        uint32_t ships = 0;
        std::vector<std::string> types = words(f[6]);
        if (types.size() > 7) fault(i, "at most 7 listed ships");
        for (size_t k = 0; k < types.size(); ++k) {
            int type = types[k] == "base" ? 15 : number_in(types[k], 0, 11, i, "ship type");
            ships |= uint32_t(type) << (4 * (k + 1));
        }
        ships |= uint32_t(types.size());
        for (const std::string& w : words(f[7])) {
            int to = number_in(w, 0, int(count) - 1, i, "hyper-link");
            if (to == int(i) || !links[i].insert(to).second) fault(i, "a repeated hyper-link");
        }
        if (links[i].size() > 4) fault(i, "at most 4 hyper-links");
        int coordinates[3];
        for (int k = 0; k < 3; ++k) {
            coordinates[k] = number_in(xyz[size_t(k)], -30000, 30000, i, "coordinate");
            put_s32(out, coordinates[k]);
        }
        if (system_view_seed(coordinates[0], coordinates[1], coordinates[2]) == 0)
            fault(i,
                  "coordinates that give the star-system generator a zero seed (move it a unit)");
        // The class goes into the high four bits: class 5 is stored as 0x50.
        out.push_back(uint8_t(star_class * 16));
        out.push_back(uint8_t(strength));
        put_u16le(out, base);
        put_u32le(out, ships);
        int slot = 0;
        for (int to : links[i]) out.push_back(uint8_t(to)), ++slot;
        for (; slot < 4; ++slot) out.push_back(0xFF);
        out.push_back(uint8_t(owner->second));
        out.push_back(0xFF); // no course plotted
        out.push_back(0);
        out.push_back(0);
        // Spaces fill the name to 15 characters and a zero byte follows, which keeps each record
        // at 44 bytes.
        std::string padded = name + std::string(size_t(kNameChars) - name.size(), ' ');
        out.insert(out.end(), padded.begin(), padded.end());
        out.push_back(0);
    }
    // Needs its own pass, since a hyper-link may point to a system further down the list.
    for (size_t i = 0; i < count; ++i)
        for (int to : links[i])
            if (!links[size_t(to)].count(int(i)))
                fault(i, "hyper-link to " + std::to_string(to) + " has no way back");
    // Fleet targets are only checked here; they add nothing to the table.
    for (int target : source.fleet)
        if (size_t(target) >= count) fault(size_t(target), "fleet target outside the galaxy");
    return out;
}

Bytes stars_dat() {
    std::ifstream in(content_dir() / "galaxy" / "stars.txt", std::ios::binary);
    if (!in) throw std::runtime_error("content/galaxy/stars.txt cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return compile_galaxy(parse_galaxy(text.str()));
}

void forge_galaxy(const Output& out) {
    // Compiled once, so both files hold the same bytes.
    const Bytes table = stars_dat();
    out.write("PACS\\STARS.DAT", table);
    out.write("PACS\\STARS.BAK", table);
}

} // namespace forge

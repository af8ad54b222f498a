// The forge step that writes every deck map: the hand-written decks of content/decks/ and,
// for every other deck the game's tables name, a generated one.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "game/deck/world/deck_tables.h"
#include "tools/forge/deck_compiler.h"
#include "tools/forge/deck_generator.h"
#include "tools/forge/deck_step.h"

namespace forge {

namespace {

uint32_t seed_of(const std::string& path) {
    uint32_t h = 2166136261u;
    for (char c : path) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

DeckRace race_of(const std::string& dir) {
    if (dir.rfind("IMP", 0) == 0) return DeckRace::Imperial;
    if (dir.rfind("VARG", 0) == 0) return DeckRace::Varg;
    if (dir.rfind("PIR", 0) == 0) return DeckRace::Pirate;
    return DeckRace::Dark;
}

// The campaign's pieces by the base whose deck holds them (the galaxy gives each base its
// system): the Stasis Device's six on the bases of its six worlds, in the goal line's order
// (Star of Angels, Appolonea, Mezza Gruuk, Obedience, Sakrutani, Solitarius), and the Nova
// Bomb's four on bases along the way (Brannok, Tortuga Drift, Concordia, Scuttle).
struct CampaignItem {
    int base, kind;
};
constexpr CampaignItem kCampaignItems[] = {{3, 0xA0},  {36, 0xA1}, {33, 0xA2}, {6, 0xA3},
                                           {1, 0xA4},  {17, 0xA5}, {40, 0xA6}, {18, 0xA7},
                                           {13, 0xA8}, {20, 0xA9}};

} // namespace

std::vector<DeckPlan> generated_deck_plans() {
    std::vector<DeckPlan> plans;
    for (int t = 0; t < kShipDeckTypes; ++t) {
        const std::string dir = g_ship_deck_dirs[t];
        const int variants = g_ship_deck_variants[t];
        for (int v = 0; v < std::max(variants, 1); ++v) {
            DeckPlan p;
            p.path = "SPAM\\" + dir + (variants ? std::to_string(v + 1) : "") + ".ZUL";
            p.seed = seed_of(p.path);
            p.race = race_of(dir);
            p.columns = 4 + int(p.seed % 2);
            p.rows = 3 + int((p.seed >> 3) % 2);
            p.monsters = 5 + int((p.seed >> 5) % 6);
            p.next_deck_pad = t >= 12 && t <= 14;
            plans.push_back(p);
        }
    }
    std::set<std::string> bases;
    for (const BaseDeck& b : g_base_decks) {
        const std::string path = std::string("SPAM\\") + b.map + ".ZUL";
        if (!bases.insert(path).second) continue;
        DeckPlan p;
        p.path = path;
        p.seed = seed_of(path);
        p.race = b.texture == 0   ? DeckRace::Home
                 : b.texture == 1 ? DeckRace::Imperial
                 : b.texture == 2 ? DeckRace::Pirate
                                  : DeckRace::Varg;
        p.pods = b.texture == 0;
        p.columns = 3 + int(p.seed % 3);
        p.rows = p.pods ? 4 : 3;
        p.monsters = p.race == DeckRace::Home ? 0 : 4 + int((p.seed >> 4) % 8);
        for (const CampaignItem& item : kCampaignItems)
            if (std::string(g_base_decks[item.base].map) == b.map) p.items.push_back(item.kind);
        plans.push_back(p);
    }
    return plans;
}

std::vector<DeckSource> hand_written_decks() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir = content_dir() / "decks";
    if (std::filesystem::exists(dir))
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".deck") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<DeckSource> decks;
    for (const auto& f : files) {
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        decks.push_back(parse_deck_source(text.str(), f.filename().string()));
    }
    return decks;
}

std::vector<ForgedDeck> forged_deck_maps() {
    std::vector<ForgedDeck> maps;
    std::set<std::string> written;
    for (const DeckSource& deck : hand_written_decks()) {
        const Bytes map = compile_deck(deck);
        maps.push_back({deck.path, map});
        for (const std::string& also : deck.also) maps.push_back({also, map});
    }
    for (const ForgedDeck& m : maps) written.insert(m.path);
    for (const DeckPlan& plan : generated_deck_plans())
        if (!written.count(plan.path))
            maps.push_back({plan.path, compile_deck(generate_deck(plan))});
    return maps;
}

void forge_decks(const Output& out) {
    for (const ForgedDeck& m : forged_deck_maps()) out.write(m.path, m.map);
}

} // namespace forge

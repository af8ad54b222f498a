/*
 * Turns constant rows into the ship and enemy tables and answers small lookups by index or code.
 * The two Fill functions copy the rows into ShipTable and EnemyTable and take the long texts from
 * ShipInformationText and EnemyDescriptionText under the same number. Ships count from 0 and
 * enemies from 1. Ship names, pictures and colours are not copied: their lookups read the constant
 * rows directly, so they work before any fill, while both tables hold only empty entries until
 * then.
 */
#include "companion/encyclopedia_tables.h"

namespace quorhub {

std::array<TShipInfo, kShipCount> ShipTable;
std::array<TEnemyInfo, kEnemyCount + 1> EnemyTable;
// Starts at 1 because entry 0 of EnemyTable is never filled.
int32_t EnemyIndex = 1;

namespace {

// Rows are initialised by position, so a field added or moved here must move in each row of kShips
// too.
struct ShipRow {
    const char* name;
    const char* picture;
    QColor colour;
    const char* ship_type;
    const char* ship_class;
    const char* tonnage;
    const char* decks;
    const char* crew; // nullptr: the long text
    // nullptr selects kBlackShipWeapons, just as for crew. The devices field has no such fallback.
    const char* weapons;
    const char* devices;
    // Unused map slots hold "" rather than nullptr. The number of maps is independent of decks,
    // which is plain text: the Varg Annihilator has "4" decks and one map.
    const char* map1;
    const char* map2;
    const char* map3;
};

// These must stay above kShips, which copies them: objects in one source file are initialised from
// top to bottom.
const QColor kPurple(128, 0, 128), kOlive(128, 128, 0), kNavy(0, 0, 128), kGreen(0, 128, 0),
    kMaroon(128, 0, 0);

constexpr const char* kImperialWeapons = "Lasers, Missiles, Magna";
constexpr const char* kImperialDevices =
    "Scaner, Hacker, Jammer, Reactor, Computer, Turbo, Shield, Exploder, Shield-Flare";
constexpr const char* kPirateWeapons = "Lasers, Missiles, Disruptors, Magna";
constexpr const char* kPirateDevices = "Scaner, Cloaker, De-Cloaker, Hacker, Jammer, Reactor, "
                                       "Computer, Turbo, Shield, Imposter, Exploder, Divertor, "
                                       "Shield-Flare";
// Shared across factions, by the Pirate Marauder and the Varg Stalker, so an edit changes both.
constexpr const char* kLightDevices =
    "Scaner, Cloaker, De-Cloaker, Hacker, Jammer, Reactor, Computer, Turbo, Shield";
constexpr const char* kVargWeapons = "Disruptors, Lasers, Missiles";
constexpr const char* kVargDevices = "Scaner, Cloaker, De-Cloaker, Hacker, Jammer, Reactor, "
                                     "Computer, Turbo, Shield, Exploder, Divertor";

// The row position is the ship index everywhere, including in ShipInformationText, so reordering
// rows means reordering the texts as well. Missing rows would still compile and leave null names
// at the end.
const ShipRow kShips[kShipCount] = {
    {"Vidudazera Prototype", "eradic", kPurple, "SPACESHIP", "Not identified", "Medium", "1",
     "1 (single pilot, galaxy traveller Revev)", "Lasers, Missiles, Disrupters, Magna, Nova bomb",
     "Cloaker, Demat, De-Cloaker, Exploder, Shield-Flare, Hacker, Jammer, Divertor, Turbo, "
     "Computer, Reactor, Scaner, Shield",
     "\\BASE\\PL4.ZUL", "", ""},
    {"Black Ship", "d_ship", kOlive, "SPACESHIP", "No data", "Super Heavy", "No data", nullptr,
     nullptr, "No data", "\\DARK\\dark_1.ZUL", "\\DARK\\dark_2.ZUL", "\\DARK\\dark_3.ZUL"},
    {"Imperial Scout", "i_scout", kNavy, "SPACESHIP", "III class", "Light", "1", "39", "Lasers",
     "Scaner, Hacker, Jammer, Reactor, Computer, Turbo, Shield", "\\IMP\\SCOUT1.ZUL", "", ""},
    {"Imperial Enforcer", "i_enforc", kNavy, "SPACESHIP", "II class", "Heavy", "3", "74",
     kImperialWeapons, kImperialDevices, "\\IMP\\ENFORCE1.ZUL", "", ""},
    {"Imperial Cruiser", "i_cruis", kNavy, "SPACESHIP", "I class", "Heavy", "2", "98",
     kImperialWeapons, kImperialDevices, "\\IMP\\CRUISER1.ZUL", "", ""},
    {"Imperial Starbase", "i_sbase", kNavy, "SPACE STATION", "Extra class", "Heavy", "2", "85",
     kImperialWeapons, kImperialDevices, "\\IMP\\STARBASE.ZUL", "", ""},
    {"Pirate Marauder", "p_maraud", kGreen, "SPACESHIP", "III class", "Light", "1", "45",
     "Lasers, Missiles, Disruptors", kLightDevices, "\\PIR\\maraudr1.ZUL", "", ""},
    {"Pirate Frigate", "p_frigat", kGreen, "SPACESHIP", "II class", "Heavy", "1", "60",
     kPirateWeapons, kPirateDevices, "\\PIR\\frigate1.ZUL", "", ""},
    {"Pirate Galleon", "p_gall", kGreen, "SPACESHIP", "I class", "Heavy", "1", "89", kPirateWeapons,
     kPirateDevices, "\\PIR\\galleon1.ZUL", "", ""},
    {"Pirate Hideout", "p_hout", kGreen, "SPACE STATION", "Extra class", "Heavy", "2", "101",
     kPirateWeapons, kPirateDevices, "\\PIR\\hideout.ZUL", "", ""},
    {"Varg Stalker", "v_stalk", kMaroon, "SPACESHIP", "III class", "Light", "1", "29", "Disruptors",
     kLightDevices, "\\VARG\\stalker.ZUL", "", ""},
    {"Varg Destroyer", "v_destr", kMaroon, "SPACESHIP", "II class", "Heavy", "3", "77",
     kVargWeapons, kVargDevices, "\\VARG\\destroy1.ZUL", "", ""},
    {"Varg Annihilator", "v_anihil", kMaroon, "SPACESHIP", "I class", "Heavy", "4", "92",
     kVargWeapons, kVargDevices, "\\VARG\\anhilat1.ZUL", "", ""},
    {"Varg Battletower", "v_tower", kMaroon, "SPACE STATION", "Extra class", "Heavy", "3", "122",
     kVargWeapons, kVargDevices, "\\VARG\\tower.ZUL", "", ""},
};

// race and rank are the codes that RaceOf and RankCaption accept, 1 to 4. Unlike a ship's picture,
// the picture here includes its extension.
struct EnemyRow {
    const char* name;
    uint8_t race, rank;
    const char* picture;
    const char* sprite;
};

// Enemy number e sits at position e - 1. Races are contiguous: enemies 1-6 are race 1, 7-12 race
// 2, 13-16 race 3 and 17-20 race 4. Ranks may repeat or be skipped within a race; the pirates have
// no rank 3.
const EnemyRow kEnemies[kEnemyCount] = {
    {"Imperial Mariner", 1, 1, "i_enem1.bmp", "I_MAr.LIF"},
    {"Imperial Mercenary", 1, 2, "i_enem2.bmp", "I_IMP.liF"},
    {"Centurion (electrogun)", 1, 3, "i_enem3_e.bmp", "I_CENTL.LIF"},
    {"Centurion (mashinegun)", 1, 3, "i_enem3_m.bmp", "I_CENTM.LIF"},
    {"Centurion (rocket launcher)", 1, 3, "i_enem3_r.bmp", "I_CENTR.LIF"},
    {"Imperial Captain", 1, 4, "i_cap.bmp", "I_IMC.LIF"},
    {"Pirate Boy", 2, 1, "p_enem1.bmp", "P_PIR.LIF"},
    {"Cut-throat", 2, 1, "p_enem2.bmp", "P_CUT.LIF"},
    {"Thug (electrogun)", 2, 2, "p_enem3_e.bmp", "P_CORL.LIF"},
    {"Thug (mashinegun)", 2, 2, "p_enem3_m.bmp", "P_CORM.LIF"},
    {"Thug (rocket launcher)", 2, 2, "p_enem3_r.bmp", "P_CORR.LIF"},
    {"Pirate Captain", 2, 4, "p_cap.bmp", "p_pc.lif"},
    {"Varg Gunner", 3, 1, "v_enem1.bmp", "V_GR.LIF"},
    {"Varg Ripper", 3, 1, "v_enem2.bmp", "V_NUT.LIF"},
    {"Varg Vant-trooper", 3, 3, "v_enem3.bmp", "V_VA.LIF"},
    {"Varg Captain", 3, 4, "v_cap.bmp", "v_VC.lif"},
    {"Dark Soldier", 4, 1, "d_enem1.bmp", "d_dk.LIF"},
    {"Dark Roller", 4, 2, "d_enem2.bmp", "d_sn.LIF"},
    {"Dark Dragon", 4, 3, "d_enem3.bmp", "d_dlw.LIF"},
    {"Dark General", 4, 4, "d_cap.bmp", "d_dl.LIF"},
};

const RaceLook kRaces[4] = {
    {"EMPIRE", QColor(0, 0, 255), QColor(255, 255, 255)},
    {"PIRATES", QColor(0, 128, 0), QColor(255, 255, 0)},
    {"VARGS", QColor(255, 0, 0), QColor(0, 128, 0)},
    {"DARKIES", QColor(0, 0, 0), QColor(128, 128, 0)},
};

constexpr const char* kRanks[4] = {"PRIVATE", "SERGEANT", "OFFICER", "ADMIRAL"};

bool IsShip(int index) {
    return index >= 0 && index < kShipCount;
}

} // namespace

// The row number is also the position of the matching panels and MAP button on the form. The first
// six rows carry STASIS1 to STASIS6 in order, the other twelve NOVA. The prefix follows the race
// ("" for 1, "p_" for 2, "v_" for 3), and a digit is not repeated within a race, so prefix and
// digit together identify one row.
const std::array<BaseRow, kBaseRows> kBaseRowTable = {{
    {"Star of Angels", 2, "STASIS1", "p_", "6"},
    {"Apollonea", 1, "STASIS2", "", "4"},
    {"Mezzo Gruuk", 3, "STASIS3", "v_", "1"},
    {"Obedience", 2, "STASIS4", "p_", "1"},
    {"Shakrutani", 3, "STASIS5", "v_", "3"},
    {"Solitarius", 1, "STASIS6", "", "6"},
    {"Terminatus", 1, "NOVA", "", "1"},
    {"Angellius", 1, "NOVA", "", "2"},
    {"Julianus", 1, "NOVA", "", "3"},
    {"Mors Minoris", 1, "NOVA", "", "5"},
    {"Babilonius", 1, "NOVA", "", "7"},
    {"Independence", 2, "NOVA", "p_", "2"},
    {"Taurus Breach", 2, "NOVA", "p_", "3"},
    {"Chastity", 2, "NOVA", "p_", "4"},
    {"Wrath", 2, "NOVA", "p_", "5"},
    {"Ghoriax", 3, "NOVA", "v_", "2"},
    {"Jukka Janig", 3, "NOVA", "v_", "4"},
    {"Gor Grak Grind", 3, "NOVA", "v_", "5"},
}};

// Safe to repeat: it overwrites the same fields on each call and leaves Spare alone.
void FillShipTable() {
    for (int i = 0; i < kShipCount; ++i) {
        const ShipRow& row = kShips[i];
        TShipInfo& ship = ShipTable[size_t(i)];
        ship.Class = row.ship_class;
        ship.Tonnage = row.tonnage;
        // Row 1, the Black Ship, has nullptr here and gets the long text; row 2 keeps its own
        // "39".
        ship.Crew = row.crew ? row.crew : kBlackShipCrew;
        ship.Weapons = row.weapons ? row.weapons : kBlackShipWeapons;
        ship.Devices = row.devices;
        ship.Decks = row.decks;
        ship.ShipType = row.ship_type;
        ship.Map1 = row.map1;
        ship.Map2 = row.map2;
        ship.Map3 = row.map3;
        ship.Information = ShipInformationText(i);
    }
}

// Runs from 1, so e = 7 reads kEnemies[6], the Pirate Boy, and stores it in EnemyTable[7] with
// text 7.
void FillEnemyTable() {
    for (int e = 1; e <= kEnemyCount; ++e) {
        const EnemyRow& row = kEnemies[e - 1];
        TEnemyInfo& enemy = EnemyTable[size_t(e)];
        enemy.Race = row.race;
        enemy.Picture = row.picture;
        enemy.Name = row.name;
        enemy.Sprite = row.sprite;
        enemy.Rank = row.rank;
        enemy.Description = EnemyDescriptionText(e);
    }
    EnemyIndex = 1;
}

QString ShipName(int index) {
    return IsShip(index) ? kShips[index].name : "";
}
QString ShipPictureName(int index) {
    return IsShip(index) ? kShips[index].picture : "";
}
// Outside the range the result is a default QColor, for which isValid() is false.
QColor ShipNameColor(int index) {
    return IsShip(index) ? kShips[index].colour : QColor();
}

// The pointer refers to a static entry, so the caller must not free it. Code 0, the Race of an
// unfilled enemy, gives nullptr, which must be checked before use.
const RaceLook* RaceOf(int code) {
    return code >= 1 && code <= 4 ? &kRaces[code - 1] : nullptr;
}
// Rank 4 reads kRanks[3], "ADMIRAL". A bad code gives nullptr here, not an empty string as in ship
// lookups.
const char* RankCaption(int code) {
    return code >= 1 && code <= 4 ? kRanks[code - 1] : nullptr;
}

} // namespace quorhub

// The encyclopedia's data: the ship and enemy tables it fills on every activation, the
// fixed lists its routines carry and the rows of the planetary bases page.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

namespace quorhub {

struct TShipInfo {
    QString Class, Tonnage, Crew, Weapons, Devices;
    QString Spare; // never set
    QString Decks, ShipType, Map1, Map2, Map3, Information;
};

struct TEnemyInfo {
    uint8_t Race = 0;
    QString Picture, Name, Sprite;
    uint8_t Rank = 0;
    QString Description;
};

inline constexpr int kShipCount = 14;
inline constexpr int kEnemyCount = 20; // entries 1 to 20; entry 0 stays empty

extern std::array<TShipInfo, kShipCount> ShipTable;
extern std::array<TEnemyInfo, kEnemyCount + 1> EnemyTable;
// The current enemy of the ENEMIES page, 1 to 20.
extern int32_t EnemyIndex;

void FillShipTable();
// Also makes enemy 1 the current one.
void FillEnemyTable();

// Empty for an index outside 0 to 13.
QString ShipName(int index);
QString ShipPictureName(int index);
QColor ShipNameColor(int index);

struct RaceLook {
    const char* caption;
    QColor panel, text;
};
// Races 1 to 4; nullptr for any other code.
const RaceLook* RaceOf(int code);
// Ranks 1 to 4; nullptr for any other code.
const char* RankCaption(int code);

inline constexpr int kStasisComponents = 6;
inline constexpr int kNovaComponents = 4;
inline constexpr std::array<const char*, kStasisComponents> kStasisComponentNames = {
    "Bracket", "Crossbar", "Core", "Bandage", "Ring", "Catch"};
inline constexpr std::array<const char*, kNovaComponents> kNovaComponentNames = {
    "Driller", "Supply Unit", "Warhead", "Time Warp"};

struct BaseRow {
    const char* system;
    uint8_t race;
    const char* component;
    const char* prefix;
    const char* digit;
};
inline constexpr int kBaseRows = 18;
extern const std::array<BaseRow, kBaseRows> kBaseRowTable;

// The long texts, keyed by their row.
const char* ShipInformationText(int index);
const char* EnemyDescriptionText(int index);
extern const char* const kBlackShipCrew;
extern const char* const kBlackShipWeapons;

} // namespace quorhub

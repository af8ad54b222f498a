// The encyclopedia's long texts: one per ship and one per enemy kind.
#include "companion/encyclopedia_tables.h"

namespace quorhub {

// FillShipTable uses this text for a ship whose crew field is nullptr. The extern declaration in
// the included header is what makes this constant visible to other source files; a namespace-scope
// const is otherwise local to its own file, and the table code would fail to link. Adjacent
// literals are joined with nothing between them, so the space before a closing quote keeps the
// words apart.
const char* const kBlackShipCrew =
    "Unknown. Those who came close enough to count saw only shadows moving behind the hull, "
    "the dark beings themselves, who seem to need neither air nor rest.";
// Chosen by a null weapons field and not by the ship's index, and tested separately from crew, so
// a row may use one long text without the other. Any further row with nullptr weapons would also
// receive this description, although its wording fits only the Black Ship.
const char* const kBlackShipWeapons =
    "Unknown arms of great power. Its main beam reaches into the heart of a star and makes it "
    "collapse, burning every world of the system within hours.";

namespace {

// Entries follow the row order of kShips, and nothing checks that the two agree. A comma ends each
// entry, while neighbouring literals without one form a single text. Dropping the comma after
// entry 3 would merge it with entry 4, move each later text down by one and leave entry 13 null,
// and it would still compile. Some texts also repeat facts from the rows, such as the four decks
// of ship 12, whose decks field is "4", so change both together.
constexpr const char* kShipInformation[kShipCount] = {
    "The prototype built by the hermit engineers of Vidudazera for the galaxy traveller Revev. "
    "One deck, every known system on board and room for the Nova Bomb.",
    "The flagship of the dark beings. Three decks of cold black corridors, no known weakness "
    "and a beam that kills stars. Boarding it is the last hope of the galaxy.",
    "A small patrol ship of the Empire. Lightly armed, it calls for help rather than fights.",
    "The workhorse of the imperial fleet: three decks, a full magna battery and marines who "
    "defend every corridor. Keep your shields up when you board one.",
    "A heavy cruiser of the Empire with two long decks. Its missiles are a real danger to a "
    "lone ship; its captain rarely surrenders.",
    "An orbital fortress guarding imperial worlds. Two decks full of troops and turrets; the "
    "station never runs, so plan the way out before you go in.",
    "A fast pirate raider with one deck and cloaking gear. It strikes from hiding and flees "
    "when the fight turns.",
    "A mid-sized pirate ship full of stolen systems. The crew fights for loot, not honour, and "
    "the Imposter on board can make it look like a friend.",
    "The largest pirate warship, one huge deck packed with thugs and cargo. Its captain keeps "
    "the best of every raid in the hold.",
    "A hollow asteroid turned into a pirate den. Two decks of traders, thieves and hired guns "
    "who all shoot first.",
    "A small Varg hunter armed with disruptors. It tracks its prey through cloaks and never "
    "gives up a chase.",
    "A Varg warship of three decks. Its crews are fanatics and its corridors are laid out for "
    "ambush; move carefully and watch every corner.",
    "The pride of the Varg fleet: four decks, every weapon the Vargs know and a crew that "
    "fights to the last. Few pilots who board one come back.",
    "A Varg station shaped like a spiked tower. Three decks of warriors guard it, and its "
    "guns cover every approach.",
};

// The empty first entry makes the position equal the enemy number, hence 21 entries for 20
// enemies. kEnemies has no such filler: enemy 7 is kEnemies[6] there but entry 7 here. The
// variants of one kind must keep the order of their rows: electrogun, machine gun, rocket
// launcher, at 3 to 5 for the Centurions and 9 to 11 for the Thugs. Their openings are nearly
// alike, so a swap is easy to miss.
constexpr const char* kEnemyDescription[kEnemyCount + 1] = {
    "",
    "The common soldier of the Empire in grey armour with a light rifle. Mariners patrol in "
    "pairs and raise the alarm when they see you. Alone they are weak; keep moving and fire "
    "short bursts. They carry little armour and fall to a few laser shots.",
    "A hired gun in imperial service, better paid and better armed than a mariner. Mercenaries "
    "keep their distance and fire from cover. Close in on them quickly; they are poor at close "
    "quarters. Some of them carry medkits, worth taking after the fight.",
    "An imperial officer in heavy armour with an electrogun. Its discharge jumps from wall to "
    "wall and drains shields quickly. Take it down from range and never stand in a narrow "
    "corridor with it. Its armour turns light shots aside.",
    "An imperial officer in heavy armour with a machine gun. It sprays the corridor ahead of it "
    "and pins you down. Fight it round corners and strike while it reloads. Its armour is thick, "
    "so bring missiles or magna charges.",
    "An imperial officer in heavy armour with a rocket launcher. Its rockets are slow but "
    "deadly, and the blast reaches round corners. Keep moving sideways and close the distance "
    "between shots. Never let it fire at you from the far end of a hall.",
    "The commander of an imperial ship, wearing the best armour the Empire makes. Captains "
    "fight with cunning, call their crew to them and retreat to heal. Defeating one leaves the "
    "whole deck in disorder. Its pistol hits harder than any mariner's rifle.",
    "A young pirate with a knife and a loud mouth. Boys rush in packs and flee when hurt. They "
    "are no real danger alone, but a crowd of them can wear you down. Pirate boys often carry keys "
    "and small loot worth picking up after the fight.",
    "A pirate brawler with a long curved blade. Cut-throats hide in side rooms and jump out when "
    "you pass. Listen for them and strike first. Their blades cut through light shields, so do not "
    "let them get close.",
    "A pirate bruiser with a stolen electrogun. Thugs are slow and careless but hit hard. Keep "
    "out of the arc of the discharge and aim for the head. Thugs often guard the cargo holds of "
    "pirate ships and their keys.",
    "A pirate bruiser with a machine gun taken from an imperial armoury. It fires long bursts "
    "without aiming. Let it waste its ammunition, then step out and strike. Its bursts lose their "
    "aim at long range, so keep your distance.",
    "A pirate bruiser with a rocket launcher. Thugs with rockets fire even when their friends "
    "stand in the way, so lure them into crowds of their own kind. Their own rockets often hit "
    "them in close rooms and narrow halls.",
    "The master of a pirate ship, armed with the best loot of many raids. A pirate captain "
    "fights with tricks, cloaks and traps, and offers deals it never keeps. Never turn your "
    "back on one. Its rank is high, and its crew fights harder while it lives.",
    "A Varg foot soldier with a disruptor cannon on its shoulder. Gunners hold their ground and "
    "fire steadily. Their armour is thick at the front and thin at the back. Circle round it and "
    "strike from behind, where its plates do not cover it.",
    "A Varg close-combat warrior with claws of hardened metal. Rippers charge straight at you "
    "and tear through light shields. Stop them before they reach you or dodge aside at the last "
    "moment. They often come in pairs, one from each side.",
    "An elite Varg boarding trooper trained to fight on any deck. Vant-troopers move in squads, "
    "cover each other and use grenades. Split them up and fight them one at a time. Their armour "
    "makes them slow to turn.",
    "The war leader of a Varg ship, huge and scarred. Varg captains fight in the front line with "
    "a heavy disruptor and a blade. Their roar drives the crew to fury; kill the captain and the "
    "crew falters. Its blade can cut a shield in one stroke.",
    "A shadow in the shape of a man, the foot soldier of the dark beings. Dark soldiers do not "
    "speak and do not flee. Their touch drains energy, so keep them at a distance. They come out "
    "of the dark where no light burns, so keep the corridors lit.",
    "A rolling sphere of black matter that crushes what it meets. Rollers are fast on open "
    "floors and slow on steps. Lead them onto stairs and fire while they climb. Their crushing "
    "charge can knock a pilot off a ledge.",
    "A winged horror of the dark beings, breathing cold fire. Dragons fly over obstacles and "
    "strike from above. Look up, keep your shields charged and use your strongest weapon. Its cold "
    "fire drains energy as well as shields.",
    "The commander of the dark host, a towering figure wrapped in darkness. The general calls "
    "soldiers out of the shadows, bends light around itself and strikes with bolts of black "
    "energy. Only a pilot with every weapon ready should face it.",
};

} // namespace

// Returns a pointer to a string literal, which lives as long as the program and must not be freed
// or written to. A bad index gives "" and not nullptr, so the result can be read without a null
// test: 13 gives the Battletower text, while 14 and -1 give "".
const char* ShipInformationText(int index) {
    return index >= 0 && index < kShipCount ? kShipInformation[index] : "";
}

// Takes the enemy number, not the position in kEnemies. Passing 6 for the Pirate Boy would quietly
// return the Imperial Captain's text, since 6 is a valid number as well. The upper bound is
// inclusive because the array has one entry more than kEnemyCount; 20 gives the Dark General and
// 21 gives "". The lifetime of the result is the same as for ship texts.
const char* EnemyDescriptionText(int index) {
    return index >= 1 && index <= kEnemyCount ? kEnemyDescription[index] : "";
}

} // namespace quorhub

// The button rectangles of the space screens as the game hit-tests them, and the areas the
// game clears or fills over each background, for the art tests and the previews. The screens
// keep their tables inside their own code, so the rectangles are listed here once more.
#pragma once

#include <vector>

#include "tools/forge/deck_art.h"
#include "tools/forge/pack_pix.h"

namespace forge {

struct ScreenRect {
    int x0, x1, y0, y1; // inclusive
};

enum class Face {
    Caption,  // the background carries a label or icon, clear of the game's areas
    GameIcon, // the game draws a bank image there; `icon` names it
    Field,    // a map, list or panel the game fills; its caption sits beside it
};

struct ScreenButton {
    ScreenRect rect;
    Face face;
    const char* what;
    int icon = -1; // main icon bank (IMPOSHIP) unless `podules`
    bool podules = false;
};

struct SpaceScreen {
    const char* name; // the background's file name without PACS\ and .PAC, or the dialog's
    std::vector<ScreenButton> buttons;
    std::vector<ScreenRect> game_areas;
    // A dialog the game puts together from bank images over the screen, instead of a file.
    std::vector<uint8_t> (*picture)() = nullptr;
};

struct At {
    int x, y;
};

// Images put down at their places on a black screen, colour 0 left through.
inline std::vector<uint8_t> put_together(const std::vector<std::pair<IndexedImage, At>>& at) {
    std::vector<uint8_t> px(size_t(kScreenWidth * kScreenHeight), 0);
    for (const auto& [image, p] : at)
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (const uint8_t c = image.pixels[size_t(y * image.width + x)]; c != 0)
                    px[size_t((p.y + y) * kScreenWidth + p.x + x)] = c;
    return px;
}

// The pod dialog on the deck: the box, then absorb and take on it.
inline std::vector<uint8_t> pod_dialog_picture() {
    IndexedImage box, absorb, take;
    deck_dialog_icon(157, &box);
    deck_dialog_icon(158, &absorb);
    deck_dialog_icon(159, &take);
    return put_together({{box, {140, 144}}, {absorb, {144, 165}}, {take, {408, 165}}});
}

// The question box where the options screen asks about a load or a save, where it asks
// about quitting, and where the cargo screen asks before a pod is discarded or consumed.
template <int x, int y> std::vector<uint8_t> question_box_picture() {
    return put_together({{pod_images()[26], {x, y}}});
}

inline const std::vector<SpaceScreen>& space_screens() {
    static const std::vector<SpaceScreen> screens = {
        {"GNAV",
         {{{16, 399, 28, 343}, Face::Field, "map"},
          {{420, 619, 288, 400}, Face::Field, "link diagram"},
          {{416, 639, 442, 465}, Face::Caption, "jump"},
          {{152, 207, 364, 421}, Face::Caption, "find"},
          {{24, 79, 364, 421}, Face::Caption, "links"},
          {{88, 143, 364, 421}, Face::Caption, "flight"},
          {{216, 271, 364, 421}, Face::Caption, "plot"},
          {{320, 347, 364, 395}, Face::Caption, "tilt up"},
          {{320, 347, 424, 456}, Face::Caption, "tilt down"},
          {{292, 319, 396, 423}, Face::Caption, "turn left"},
          {{348, 376, 396, 423}, Face::Caption, "turn right"},
          {{357, 386, 361, 389}, Face::Caption, "raise"},
          {{357, 386, 430, 458}, Face::Caption, "lower"},
          {{281, 310, 361, 389}, Face::Caption, "nearer"},
          {{281, 310, 430, 458}, Face::Caption, "farther"},
          {{24, 268, 432, 464}, Face::Caption, "goal line"}},
         {{16, 399, 29, 343},
          {416, 623, 12, 255},
          {416, 623, 288, 440},
          {44, 371, 13, 24},
          {36, 259, 435, 457}}},
        {"GALED",
         {{{1, 318, 1, 318}, Face::Field, "top view"},
          {{321, 638, 81, 238}, Face::Field, "side view"},
          {{320, 639, 0, 23}, Face::Caption, "class palette"},
          {{324, 375, 28, 43}, Face::Caption, "add"},
          {{384, 435, 28, 43}, Face::Caption, "delete"},
          {{446, 495, 28, 43}, Face::Caption, "link mode"},
          {{252, 315, 384, 447}, Face::Caption, "ship-type grid"},
          {{0, 200, 334, 445}, Face::Field, "ship list"},
          {{320, 490, 50, 76}, Face::Field, "name"},
          {{572, 639, 24, 43}, Face::Caption, "link lines"},
          {{321, 519, 274, 357}, Face::Field, "links list"},
          {{572, 639, 416, 459}, Face::Caption, "save"},
          {{196, 320, 454, 479}, Face::Caption, "find"},
          {{322, 392, 395, 458}, Face::Caption, "owner"},
          {{424, 527, 380, 395}, Face::Caption, "strength"}},
         {{1, 318, 1, 318},
          {321, 638, 81, 238},
          {0, 159, 336, 447},
          {328, 583, 56, 77},
          {330, 521, 274, 361},
          {244, 267, 322, 333},
          {390, 405, 392, 455},
          {509, 528, 384, 395},
          {234, 425, 455, 476},
          {616, 631, 28, 43}}},
        {"LNAV",
         {{{40, 600, 49, 288}, Face::Field, "map"},
          {{24, 79, 400, 479}, Face::Caption, "combat"},
          {{88, 143, 400, 479}, Face::Caption, "galaxy map"},
          {{152, 207, 400, 479}, Face::Caption, "electronic warfare"},
          {{468, 607, 348, 384}, Face::Caption, "Nova Bomb panel"},
          {{224, 323, 356, 455}, Face::Field, "device panel"},
          {{324, 448, 434, 463}, Face::Caption, "throttle"},
          {{452, 616, 440, 460}, Face::Caption, "jump"},
          {{456, 615, 408, 427}, Face::Caption, "time compression"}},
         {{16, 623, 12, 331},
          {144, 191, 362, 380},
          {224, 323, 356, 455},
          {344, 435, 443, 454},
          {468, 575, 358, 392}}},
        {"COMBASCR",
         {{{474, 506, 155, 184}, Face::GameIcon, "Lasers", 34},
          {{510, 542, 155, 184}, Face::GameIcon, "Magna Pulse", 35},
          {{546, 578, 155, 184}, Face::GameIcon, "Missiles", 36},
          {{582, 614, 155, 184}, Face::GameIcon, "Disruptors", 37},
          {{485, 639, 79, 91}, Face::Caption, "power to weapons"},
          {{485, 639, 97, 109}, Face::Caption, "power to shields"},
          {{485, 639, 115, 127}, Face::Caption, "power to devices"},
          {{456, 639, 224, 239}, Face::Caption, "throttle"},
          {{460, 484, 64, 136}, Face::Caption, "throttle lever"},
          {{24, 79, 404, 463}, Face::Caption, "flight"},
          {{88, 143, 404, 463}, Face::Caption, "electronic warfare"},
          {{464, 624, 244, 265}, Face::Caption, "hold distance"},
          {{464, 624, 268, 290}, Face::Caption, "evasive"},
          {{16, 447, 12, 340}, Face::Field, "space view"},
          {{168, 431, 406, 460}, Face::Field, "device panel"},
          {{516, 571, 187, 216}, Face::GameIcon, "fire", 45},
          {{474, 515, 191, 216}, Face::Caption, "automatic fire"},
          {{572, 615, 191, 216}, Face::Caption, "single shots"},
          // The device pages' controls and the flight panel's back and start.
          {{404, 427, 408, 431}, Face::GameIcon, "confirm, start", 39},
          {{404, 427, 436, 459}, Face::GameIcon, "cancel, back", 38}},
         {{472, 615, 142, 181},
          {520, 579, 82, 88},
          {520, 579, 100, 106},
          {520, 579, 118, 124},
          {584, 611, 82, 124},
          {508, 582, 228, 235},
          {590, 617, 228, 234},
          {464, 479, 79, 128},
          {16, 447, 12, 343},
          {160, 431, 408, 459},
          {16, 435, 352, 390},
          {472, 616, 298, 309},
          {472, 614, 318, 388},
          {528, 611, 399, 459},
          {564, 611, 27, 45},
          {518, 569, 192, 215}}},
        {"SCANSCR",
         {{{208, 259, 340, 359}, Face::Caption, "previous target"},
          {{381, 431, 340, 359}, Face::Caption, "next target"},
          {{560, 615, 400, 459}, Face::Caption, "own ship"},
          {{204, 432, 244, 336}, Face::Field, "system view"},
          {{100, 304, 404, 456}, Face::Field, "hack panel"},
          {{336, 540, 404, 456}, Face::Field, "jam panel"},
          {{32, 180, 36, 355}, Face::Field, "devices 0-9"},
          {{460, 603, 68, 195}, Face::Field, "devices 10-13"},
          {{460, 603, 228, 355}, Face::Field, "weapons"},
          {{200, 439, 24, 159}, Face::Field, "target picture"},
          {{24, 79, 400, 459}, Face::Caption, "back to combat"},
          // Copied over the back button when the screen was opened from flight.
          {{212, 267, 236, 295}, Face::Caption, "back to flight"}},
         {{36, 183, 40, 359},
          {460, 607, 72, 191},
          {460, 607, 232, 351},
          {200, 439, 24, 159},
          {204, 435, 182, 203},
          {100, 303, 404, 455},
          {336, 539, 404, 455}}},
        {"TELEPORT",
         {{{16, 137, 12, 79}, Face::Field, "target 1"},
          {{138, 259, 12, 79}, Face::Field, "target 2"},
          {{260, 381, 12, 79}, Face::Field, "target 3"},
          {{382, 503, 12, 79}, Face::Field, "target 4"},
          {{504, 625, 12, 79}, Face::Field, "target 5"}},
         {{15, 624, 11, 80},
          {44, 163, 144, 263},
          {356, 475, 144, 263},
          {36, 291, 432, 449},
          {348, 603, 432, 449}}},
        {"PODSCRN",
         {{{360, 425, 12, 107}, Face::Field, "cargo slot 1"},
          {{424, 489, 12, 107}, Face::Field, "cargo slot 2"},
          {{492, 557, 12, 107}, Face::Field, "cargo slot 3"},
          {{560, 625, 12, 107}, Face::Field, "cargo slot 4"},
          {{360, 425, 108, 203}, Face::Field, "cargo slot 5"},
          {{424, 489, 108, 203}, Face::Field, "cargo slot 6"},
          {{492, 557, 108, 203}, Face::Field, "cargo slot 7"},
          {{560, 625, 108, 203}, Face::Field, "cargo slot 8"},
          {{360, 425, 204, 299}, Face::Field, "cargo slot 9"},
          {{424, 489, 204, 299}, Face::Field, "cargo slot 10"},
          {{492, 557, 204, 299}, Face::Field, "cargo slot 11"},
          {{560, 625, 204, 299}, Face::Field, "cargo slot 12"},
          {{366, 442, 431, 451}, Face::GameIcon, "first action", 20, true},
          {{450, 534, 431, 451}, Face::GameIcon, "second action", 21, true},
          {{542, 618, 431, 451}, Face::GameIcon, "third action", 22, true},
          {{16, 51, 259, 284}, Face::Caption, "Cloaker"},
          {{308, 343, 331, 356}, Face::Caption, "Demat"},
          {{16, 51, 223, 248}, Face::Caption, "De-Cloaker"},
          {{16, 51, 331, 356}, Face::Caption, "Turbo"},
          {{308, 343, 295, 320}, Face::Caption, "Shield Flare"},
          {{308, 343, 259, 284}, Face::Caption, "Divertor"},
          {{308, 343, 223, 248}, Face::Caption, "Exploder"},
          {{16, 51, 295, 320}, Face::Caption, "Imposter"},
          {{128, 163, 327, 352}, Face::Caption, "Hacker"},
          {{200, 235, 327, 352}, Face::Caption, "Jammer"},
          {{164, 199, 327, 352}, Face::Caption, "Shields"},
          {{144, 179, 119, 144}, Face::Caption, "Scanner"},
          {{180, 215, 119, 144}, Face::Caption, "Computer"},
          {{164, 199, 391, 416}, Face::Caption, "Reactor"},
          {{164, 199, 239, 264}, Face::Caption, "Lasers"},
          {{164, 199, 299, 324}, Face::Caption, "Magna Pulse"},
          {{164, 199, 211, 236}, Face::Caption, "Missiles"},
          {{164, 199, 271, 296}, Face::Caption, "Disruptors"},
          {{365, 490, 454, 465}, Face::Caption, "auto-install"},
          {{493, 618, 454, 465}, Face::Caption, "skip confirmation"},
          {{135, 223, 434, 467}, Face::Caption, "shield repair"}},
         {{364, 623, 312, 451},
          {452, 463, 456, 467},
          {584, 595, 456, 467},
          {81, 116, 449, 458},
          {297, 328, 449, 458}}},
        {"PODDIALOG",
         {{{144, 231, 165, 187}, Face::Caption, "absorb"},
          {{408, 495, 165, 187}, Face::Caption, "take"}},
         {{308, 331, 156, 179}, {300, 380, 184, 197}, {248, 398, 205, 218}},
         pod_dialog_picture},
        // The options screen answers no left of x 456 and yes from x 556 on, below y 140
        // (430 for quitting); the cargo screen hit-tests its two rectangles.
        {"QUESTIONLOAD",
         {{{392, 455, 140, 179}, Face::Caption, "no"},
          {{556, 631, 140, 179}, Face::Caption, "yes"}},
         {{398, 625, 114, 135}},
         question_box_picture<392, 108>},
        {"QUESTIONQUIT",
         {{{392, 455, 430, 471}, Face::Caption, "no"},
          {{556, 631, 430, 471}, Face::Caption, "yes"}},
         {{398, 625, 406, 427}},
         question_box_picture<392, 400>},
        {"QUESTIONCARGO",
         {{{382, 439, 373, 405}, Face::Caption, "cancel"},
          {{531, 597, 373, 405}, Face::Caption, "confirm"}},
         {{382, 609, 354, 369}},
         question_box_picture<376, 344>},
    };
    return screens;
}

} // namespace forge

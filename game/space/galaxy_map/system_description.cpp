// The description panel of the galaxy map: the selected system's name, its small system
// view and three paragraphs on its owner and planets, its life and its hyper-links.
#include <cstdio>
#include <cstring>

#include "game/deck/shell/overlay_screens.h"
#include "game/platform/draw.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/flight/system_view.h"
#include "game/space/galaxy_map/course.h"
#include "game/space/galaxy_map/galaxy_map.h"

namespace {

// Clears the panel, then draws the system's name, its small view and three paragraphs of text.
// draw_system_description picks the system and owns the layout, while describe_system only builds
// the sentences. Those sentences read g_planet_count and g_base_planet, which are not derived from
// the index, so both must already describe the same system; the view is therefore drawn before the
// text is built.
constexpr int32_t kPanelX = 416, kPanelY = 12, kPanelWidth = 208, kPanelHeight = 244;
constexpr int32_t kTextLeft = 424, kTextRight = 618, kTextTop = 126, kTextBottom = 390;
constexpr int32_t kParagraphX = 428, kParagraphGap = 18;

// These words follow "is a" directly and bring their own blanks: "n Imperial " completes "is an
// Imperial system". The format string adds no space of its own.
const char* const kOwnerWords[4] = {"n Imperial ", " Varg owned ", " Pirate-held ", " Free "};
const char* const kNumberWords[9] = {"no",   "one", "two",   "three", "four",
                                     "five", "six", "seven", "eight"};
const char* const kOrdinals[8] = {"first", "second", "third",   "fourth",
                                  "fifth", "sixth",  "seventh", "eighth"};

const char kFacilityText[] = "Records indicate the presence of an inhabited facility on the ";
const char kNoBasesText[] =
    "There are no signs of any planet-based life in the system and records show no space "
    "bases.";
const char kNoLifeText[] = "There are no signs of life or ship activity in this system.";
const char kDarkBeingsText[] = "The Dark Beings are at this system.";
const char kStationText[] =
    "None of the planets is inhabited but records show the presence of a space station.";

// Counts outside the table are clamped, so a negative one reads "no" and anything above eight
// reads "eight".
const char* number_word(int32_t n) {
    return kNumberWords[n < 0 ? 0 : n > 8 ? 8 : n];
}

// A base planet the view did not place (a base marker in a list without a base number)
// reads as the first planet.
const char* ordinal(int32_t planet) {
    return planet >= 0 && planet < 8 ? kOrdinals[planet] : kOrdinals[0];
}

void facility(char* out, size_t size) {
    std::snprintf(out, size, "%s%s planet.", kFacilityText, ordinal(g_base_planet));
}

// A base number decides the text at once. Otherwise s.ships is read as a generated form, the Dark
// Beings value or a packed ship list, in that order, because the list decoding suits only what the
// first two tests leave over. The no-bases text stands when no case replaces it.
void life_paragraph(const StarSystem& s, char* out, size_t size) {
    if (s.base_number != 0xFFFF) return facility(out, size);
    const uint32_t ships = s.ships;
    const char* text = kNoBasesText;
    if (is_generated_form(ships)) {
        if (ships == kShipsRavaged || generated_first_index(ships) < 0) text = kNoLifeText;
    } else if (ships == kShipsDarkBeings) {
        text = kDarkBeingsText;
    } else if ((ships & 7) == 0) {
        text = kNoLifeText; // listed with no ships at all
    } else {
        // The low three bits hold the number of ships, and each group of four bits from bit 4 up
        // holds one type. A listed value of 0xF32 has two entries, 3 and then 15. The 3 selects
        // the station text, but the 15 marks a base and returns the facility text instead, so a
        // base wins wherever it stands in the list.
        for (uint32_t k = 1; k <= (ships & 7); ++k) {
            const uint32_t type = (ships >> (4 * k)) & 15;
            if (type == 15) return facility(out, size);
            if ((type & 3) == 3) text = kStationText;
        }
    }
    std::snprintf(out, size, "%s", text);
}

void draw_centred_name(const StarSystem& s, int32_t y) {
    const int32_t width = get_system_name(s);
    int32_t left = kPanelX + (kPanelWidth - width) / 2;
    if (left < kPanelX) left = kPanelX;
    draw_text(g_text_buffer, back_buffer() + y * 640 + left);
}

} // namespace

// An index without a system gives three empty strings. Longer sentences are cut to the size of
// their fields.
SystemDescription describe_system(int32_t index) {
    SystemDescription d{};
    const StarSystem* s = star_system(index);
    if (s == nullptr) return d;
    const std::string name = star_name(*s);
    if (s->ships == kShipsRavaged)
        std::snprintf(d.what, sizeof d.what, "%s has been ravaged by the Dark Beings.",
                      name.c_str());
    else
        std::snprintf(d.what, sizeof d.what, "%s is a%ssystem of %s planetary bodies.",
                      name.c_str(), kOwnerWords[s->owner & 3], number_word(g_planet_count));
    life_paragraph(*s, d.life, sizeof d.life);
    const int32_t links = count_links(index);
    // Only a count of one drops the plural: "one infra space hyper-link", but "no infra space
    // hyper-links".
    std::snprintf(d.links, sizeof d.links, "The system has %s infra space hyper-link%s.",
                  number_word(links), links == 1 ? "" : "s");
    return d;
}

// Does nothing outside game mode 1 or without a back buffer. Without a cursor it shows the current
// system. The panel is cleared before the system is looked up, so an unknown one leaves it blank
// instead of showing old text.
void draw_system_description() {
    if (g_game_mode != 1 || g_back_buffer == 0) return;
    const int32_t shown = g_star_cursor >= 0 ? g_star_cursor : g_current_system;
    uint8_t* screen = back_buffer();
    for (int32_t y = kPanelY; y < kPanelY + kPanelHeight; ++y)
        std::memset(screen + y * 640 + kPanelX, 0, kPanelWidth);
    g_clip_window = {kPanelX, kPanelY, kPanelX + kPanelWidth - 1, kPanelY + kPanelHeight - 1};
    const StarSystem* s = star_system(shown);
    if (s == nullptr || g_font_medium == 0) return;
    g_font = g_font_medium;
    g_text_colour = 42;
    g_text_background = 0;
    draw_centred_name(*s, 17);

    // The view takes its system from g_star_cursor, so the shown system is lent to it and the old
    // value put back. Without that, a map with no selection would end up with one.
    const int32_t cursor = g_star_cursor;
    g_star_cursor = shown;
    g_view_centre_x = 520;
    g_view_centre_y = 78;
    g_view_scale = 96;
    draw_system_view();
    g_star_cursor = cursor;

    const SystemDescription d = describe_system(shown);
    g_font = g_font_medium;
    g_text_colour = 138;
    g_text_background = 0;
    g_text_window = {kParagraphX, kTextTop, kTextLeft, kTextRight, kTextTop, kTextBottom};
    for (const char* paragraph : {d.what, d.life, d.links}) {
        // Each paragraph starts again at the left margin, while text_y is never reset: the gap is
        // added to whatever the last paragraph left there.
        g_text_window.text_x = kParagraphX;
        draw_text_at_cursor(paragraph);
        g_text_window.text_y += kParagraphGap;
    }
}

// The automap: the deck plan drawn as lines on the race's background, with the player, the
// monsters and items, and on ships the pods of the ship's devices; panned and zoomed.
#pragma once

#include <cstdint>

struct AutomapBounds {
    int32_t x_min, x_max, y_min, y_max;
};

struct AutomapColours {
    uint8_t background, title;
};

inline constexpr int32_t kAutomapZoomNumerator = 1000;
inline constexpr int32_t kAutomapMinScale = 200;
inline constexpr int32_t kAutomapMaxScale = 16384;

extern AutomapBounds g_automap_bounds;
extern int32_t g_automap_scale; // the zoom denominator
extern int32_t g_automap_centre_x;
extern int32_t g_automap_centre_y;
extern const AutomapColours g_automap_colours[4];
extern const uint8_t g_automap_backgrounds[16];
extern int32_t g_pod_icon_columns[18];

// Bounds of the deck's points (points 0 to 3 left out) and the scale that shows them whole.
void compute_map_bounds();
void run_automap();
// -1 leave, 0 nothing, 1 the view changed.
int32_t read_automap_input();
void draw_automap();
void reset_automap();

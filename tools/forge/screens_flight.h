// The in-system flight family's pictures beyond its background: the images of the main icon
// bank the flight screen, its device panel and the shared device widget read, and the planet
// and ship pictures every space screen shows for a planet picture number or a ship type.
#pragma once

#include <optional>

#include "tools/forge/image_encoders.h"

namespace forge {

// Icon `i` of PACS\IMPOSHIP.BIF when the flight family draws it, else none.
std::optional<IndexedImage> flight_icon(int i);
// Planet picture v (0..15) as a disc of `size` pixels on transparency.
IndexedImage planet_picture(int v, int size);
// The ship of `type` (0..15) seen from above, nose to the right, in w x h; `labelled` puts
// the type's name under it.
IndexedImage ship_picture(int type, int w, int h, bool labelled);

} // namespace forge

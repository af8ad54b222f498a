#include "companion/encyclopedia_opener.h"

namespace quorhub {

// The encyclopedia window is not there yet; until it is, the button opens nothing.
void OpenEncyclopedia(QWidget*) {}

} // namespace quorhub

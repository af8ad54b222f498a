#include "companion/viewer_openers.h"

namespace quorhub {

// The viewers are not there yet; until they are, their buttons open nothing.
void OpenZulViewer(QWidget*, const std::string&) {}
void OpenLifViewer(QWidget*, const std::string&) {}

} // namespace quorhub

#include "game/space/warfare/electronic_warfare.h"

// Empty until the screen is built.
void return_to_electronic_warfare() {}

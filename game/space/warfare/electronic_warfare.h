// The electronic-warfare screen.
#pragma once

// Comes back to electronic warfare when another screen hands control to it.
void return_to_electronic_warfare();

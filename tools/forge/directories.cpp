#include <filesystem>

#include "tools/forge/forge.h"

namespace forge {

// The directories of the game tree that may start empty.
void forge_directories(const Output& out) {
    for (const char* dir : {"PACS", "TEXAS", "SPAM/IMP", "SPAM/VARG", "SPAM/PIR", "SPAM/DARK",
                            "SPAM/BASE", "MONS", "SOUNDS", "OLD_ONES", "MP3", "BITMAPS/SHIPS",
                            "BITMAPS/STASIS", "BITMAPS/NOVA", "BITMAPS/ENEM", "DISC/ANIMS"})
        std::filesystem::create_directories(out.root() / dir);
}

} // namespace forge

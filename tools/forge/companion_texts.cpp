// The companion's texts, copied from content/companion into the game directory.
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/forge/forge.h"

namespace forge {

// Files are copied one at a time in table order, so a source that cannot be opened throws after
// the targets listed before it have already been written.
void forge_companion_texts(const Output& out) {
    struct Text {
        const char* source;
        const char* target;
    };
    for (const Text& t :
         {Text{"technical_notes.txt", "HUB\\TECHNOTE.TXT"}, Text{"credits.txt", "HUB\\CREDITS.TXT"},
          Text{"about.txt", "HUB\\ABOUT.TXT"}, Text{"race_empire.txt", "HUB\\EMPIRE.TXT"},
          Text{"race_pirates.txt", "HUB\\PIRATES.TXT"}, Text{"race_vargs.txt", "HUB\\VARGS.TXT"},
          Text{"race_dark_beings.txt", "HUB\\DARK.TXT"}}) {
        const auto path = content_dir() / "companion" / t.source;
        // Binary mode keeps line endings and other bytes as stored. The iterator pair below then
        // reads to the end of the stream, so an empty source gives an empty target.
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path.string());
        out.write(t.target, Bytes(std::istreambuf_iterator<char>(in), {}));
    }
}

} // namespace forge

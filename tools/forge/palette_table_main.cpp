// forge_palette_table FILE: writes the game palette as the companion's sprite-viewer table, a
// list of 256 {red, green, blue} initialisers, so that both programs show one palette.
#include <cstdio>

#include "tools/forge/palette.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: forge_palette_table FILE\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::fprintf(stderr, "forge_palette_table: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(f, "// Written by forge_palette_table from the game palette; do not edit.\n");
    for (int i = 0; i < 256; ++i) {
        const forge::Rgb8 c = forge::palette_colour(i);
        std::fprintf(f, "{%d, %d, %d},%s", c.r, c.g, c.b, i % 4 == 3 ? "\n" : " ");
    }
    return std::fclose(f) == 0 ? 0 : 1;
}

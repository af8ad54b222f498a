// forge GAMEDIR [STEP...]: writes the game directory (all steps, or the named ones).
#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/forge/forge.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: forge GAMEDIR [STEP...]\n");
        return 2;
    }
    forge::Output out(argv[1]);
    try {
        for (const forge::Step& step : forge::steps()) {
            bool wanted = argc == 2;
            for (int i = 2; i < argc; ++i) wanted |= std::strcmp(argv[i], step.name) == 0;
            if (wanted) step.run(out);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "forge: %s\n", e.what());
        return 1;
    }
    return 0;
}

// An XMIDI file as the sound kit reads it for a sequence: the container, the sequence's
// timbres and events, for the first sequences of the file.
#include <vector>

#include "game/pc/xmidi.h"
#include "tests/fuzz/fuzz_game.h"
#include "tests/game/pc/sound_images.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seed("two-notes.xmi", sound_images::xmidi({{0x90, 60, 100, 60, 0x90, 64, 90, 30,
                                                            0xB0, 7, 100, 0xFF, 0x2F, 0}}));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int32_t number = 0; number < 3; ++number) {
        pc::XmidiSequence sequence;
        pc::read_xmidi(data, uint32_t(size), number, &sequence);
    }
    return 0;
}

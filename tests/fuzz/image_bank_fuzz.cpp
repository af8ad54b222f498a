// An image bank as the icon bank and the pod images: the pack loader's check, then every
// image drawn opaque, transparent and tinted, at the screen's corner, middle and last row.
#include "game/platform/images.h"
#include "game/platform/packs.h"
#include "game/platform/video_present.h"
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_file("PACS/IMPOSHIP.BIF", data, size);
    fuzz::put_file("PACS/PODULES.BIF", data, size);
    if (fuzz::start_screen())
        fuzz::run_guarded([] {
            load_cargo_assets();
            const HeapHandle bank = g_podules_bank();
            const uint32_t count =
                bif_image_count(heap_pointer(bank), heap_entry(bank)->size & kHeapSizeMask);
            for (uint32_t image = 0; image < count && image < 64; ++image)
                for (const uint32_t at : {0u, 240u * 640 + 320, 479u * 640 + 600}) {
                    draw_image_opaque(image, bank, at);
                    draw_image_transparent(image, bank, at);
                    draw_image_tinted(image, bank, at, 0x30);
                    draw_icon_opaque(image, at);
                }
            present_screen();
        });
    fuzz::stop_game();
    return 0;
}

// A game with a disc in its drive that holds clips made by the forge's encoder: the real-mode
// module, the heap and the back buffer are set up, CD audio is started.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "game/pc/cdrom.h"
#include "game/platform/cd_audio.h"
#include "game/platform/clips.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"
#include "tests/game/pc/disc_fixture.h"
#include "tests/game/platform/clip_sources.h"
#include "tools/forge/clip_encoder.h"

class ClipTest : public GameTest {
  protected:
    struct Clip {
        std::string name; // PLSUN1.MPG
        forge::ClipSource source;
        forge::Bytes bytes;
    };

    static forge::ClipSource moving_square(int width, int height, int frames, uint8_t tint = 0) {
        return clip_sources::moving_square(width, height, frames, tint);
    }

    void add_clip(const std::string& name, const forge::ClipSource& source) {
        clips_.push_back({name, source, forge::encode_clip(source)});
    }
    void add_clip_bytes(const std::string& name, const forge::Bytes& bytes) {
        clips_.push_back({name, {}, bytes});
    }

    // The disc with the clips and one short audio track, in the drive; the game set up to
    // stream from it.
    void insert_disc() {
        const std::filesystem::path disc = dir_ / "DISC";
        std::vector<disc_fixture::DataFile> files;
        for (const Clip& c : clips_) files.push_back({"ANIMS\\" + c.name, c.bytes});
        disc_fixture::write_data_track(disc, files);
        disc_fixture::write_track(disc / "TRACK02.OGG", 0.2);
        load_real_mode_module();
        ASSERT_NE(heap_init(), 0u);
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        init_cd_audio();
        ASSERT_NE(g_cd_drive, 0u);
    }

    const forge::ClipSource& source(const std::string& name) const {
        for (const Clip& c : clips_)
            if (c.name == name) return c.source;
        return clips_.front().source;
    }

    static std::vector<uint8_t> shown_frame() {
        const uint8_t* f = clip_frame_buffer();
        return std::vector<uint8_t>(f, f + g_clip_frame_size);
    }

    std::vector<Clip> clips_;
};

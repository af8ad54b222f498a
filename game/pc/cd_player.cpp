/*
 * Streams one stretch of a sound file into the mixer and converts its sample rate by linear
 * interpolation. Starting opens the file and sets how many source frames may play; each mix call
 * then takes frames from decoded blocks, keeps two neighbours and adds the weighted result to the
 * buffer. One static state behind a mutex holds it all. An open file is the only sign that
 * something plays, so a stretch ends by closing it.
 */
#include "game/pc/cd_player.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <sndfile.h>

#include "game/pc/cd_disc.h"

namespace pc {
namespace {

constexpr size_t kBlockFrames = 1024;

struct PlayerState {
    std::mutex lock;
    SNDFILE* file = nullptr;
    int channels = 0;
    int rate = 0;
    uint64_t source_left = 0; // source frames still to play
    // Resampling: the two source frames around the output position and the position's
    // fraction between them.
    float previous[2] = {}, current[2] = {};
    double fraction = 0;
    bool primed = false;
    // Room for 1,024 frames of up to 8 channels, which is why cd_player_start turns down files
    // with more.
    float block[kBlockFrames * 8] = {};
    size_t block_frames = 0, block_at = 0;
    // Source frames that went by while nobody listened, skipped before the next decoding.
    uint64_t skipped = 0;
    uint8_t volume[2] = {255, 255};
};

PlayerState& ps() {
    static PlayerState s;
    return s;
}

// Callers hold the lock. The volume stays as it is, since it outlasts the single stretch.
void close_file(PlayerState& s) {
    if (s.file != nullptr) sf_close(s.file);
    s.file = nullptr;
    s.source_left = 0;
    s.primed = false;
    s.block_frames = s.block_at = 0;
    s.skipped = 0;
}

// The next source frame into `current`; false at the end of the stretch.
bool next_source_frame(PlayerState& s) {
    if (s.source_left == 0) return false;
    if (s.block_at == s.block_frames) {
        const sf_count_t want = sf_count_t(std::min<uint64_t>(kBlockFrames, s.source_left));
        const sf_count_t got = sf_readf_float(s.file, s.block, want);
        if (got <= 0) {
            s.source_left = 0;
            return false;
        }
        s.block_frames = size_t(got);
        s.block_at = 0;
    }
    const float* f = s.block + s.block_at * size_t(s.channels);
    s.previous[0] = s.current[0];
    s.previous[1] = s.current[1];
    s.current[0] = f[0];
    // Mono feeds both sides; channels beyond the second are dropped.
    s.current[1] = s.channels > 1 ? f[1] : f[0];
    ++s.block_at;
    --s.source_left;
    return true;
}

} // namespace

void cd_player_start(const std::string& path, uint32_t from, uint32_t frames) {
    PlayerState& s = ps();
    std::lock_guard<std::mutex> guard(s.lock);
    close_file(s);
    if (path.empty()) return;
    SF_INFO info{};
    s.file = sf_open(path.c_str(), SFM_READ, &info);
    if (s.file == nullptr) return;
    if (info.channels < 1 || info.channels > 8 || info.samplerate <= 0) {
        close_file(s);
        return;
    }
    s.channels = info.channels;
    s.rate = info.samplerate;
    // CD frames become source frames: at 44,100 Hz one CD frame is 588 of them, so `from` = 75
    // seeks to source frame 44,100.
    const uint64_t first = uint64_t(from) * uint64_t(s.rate) / kCdFramesPerSecond;
    if (sf_seek(s.file, sf_count_t(first), SEEK_SET) < 0) {
        close_file(s);
        return;
    }
    s.source_left = uint64_t(frames) * uint64_t(s.rate) / kCdFramesPerSecond;
    s.fraction = 0;
    s.previous[0] = s.previous[1] = s.current[0] = s.current[1] = 0;
}

void cd_player_stop() {
    PlayerState& s = ps();
    std::lock_guard<std::mutex> guard(s.lock);
    close_file(s);
}

void cd_player_set_volume(uint8_t left, uint8_t right) {
    PlayerState& s = ps();
    std::lock_guard<std::mutex> guard(s.lock);
    s.volume[0] = left;
    s.volume[1] = right;
}

void cd_player_mix(int32_t* mix, size_t count, int rate) {
    PlayerState& s = ps();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.file == nullptr || rate <= 0) return;
    if (mix == nullptr) {
        // Time passes unheard too: 441 mix frames at 44,100 Hz use up 220 source frames of a
        // 22,050 Hz file. Only the counts move here; the seek waits until someone listens.
        const uint64_t n =
            std::min<uint64_t>(s.source_left, count * uint64_t(s.rate) / uint64_t(rate));
        s.skipped += n;
        s.source_left -= n;
        if (s.source_left == 0) close_file(s);
        return;
    }
    if (s.skipped > 0) {
        sf_seek(s.file, sf_count_t(s.skipped), SEEK_CUR);
        s.skipped = 0;
        s.block_frames = s.block_at = 0;
        s.primed = false;
    }
    if (!s.primed) {
        // The first two frames: output starts exactly on the first.
        if (!next_source_frame(s) || !next_source_frame(s)) return close_file(s);
        s.primed = true;
    }
    const double step = double(s.rate) / rate;
    const float gain[2] = {32767.0f * s.volume[0] / 255.0f, 32767.0f * s.volume[1] / 255.0f};
    for (size_t i = 0; i < count; ++i) {
        // At a step of 2 (44,100 Hz into 22,050 Hz) two source frames go by per output frame. When
        // the source runs out, the rest of `mix` stays as it was.
        while (s.fraction >= 1.0) {
            if (!next_source_frame(s)) return close_file(s);
            s.fraction -= 1.0;
        }
        const float t = float(s.fraction);
        for (int c = 0; c < 2; ++c) {
            const float v = s.previous[c] + (s.current[c] - s.previous[c]) * t;
            // The sample is added, not stored, because other streams share the buffer; at volume
            // 255 full scale gives 32,767.
            mix[2 * i + size_t(c)] += int32_t(std::lround(std::clamp(v, -1.0f, 1.0f) * gain[c]));
        }
        s.fraction += step;
    }
}

bool cd_player_sounding() {
    PlayerState& s = ps();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.file != nullptr;
}

void reset_cd_player() {
    PlayerState& s = ps();
    std::lock_guard<std::mutex> guard(s.lock);
    close_file(s);
    s.volume[0] = s.volume[1] = 255;
}

} // namespace pc

/*
 * Streams clips through up to eight channels that share one heap block of rings and one frame
 * buffer. A request opens its clip at once or waits in the channel's second slot. start_clip
 * expects g_clip_on_show to name a channel already, reads until a frame is ready and picks a
 * window position. advance_clip then decodes one frame a call, lets the streaming code refill the
 * ring and draws. Channels must be set up by init_clip_channels first, since the calls guarded by
 * usable() otherwise do nothing.
 */
#include "game/platform/clips.h"

#include <algorithm>
#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/startup.h"
#include "game/platform/draw.h"
#include "game/platform/maths.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"

ClipChannel g_clip_channels[kClipChannelCount] = {};
uint32_t g_clip_requests[kClipChannelCount][2] = {};
uint32_t g_clip_owners[kClipChannelCount][2] = {};
int32_t g_clip_on_show = -1;
HeapHandle g_clip_frame_buffer = 0;
HeapHandle g_clip_ring_block = 0;
int32_t g_clip_channels_set_up = 0;
uint32_t g_clip_frame_width = 0, g_clip_frame_height = 0, g_clip_frame_size = 0;
uint32_t g_clip_frames_left = 0;
uint32_t g_clip_frame_offset = 0;
uint8_t g_clip_palette[768] = {};
uint32_t g_clip_prefetch_cursor = 0;
uint32_t g_clip_read_limit = 20480;

namespace {

constexpr uint32_t kRingRoomPerChannel = 500000;
constexpr uint32_t kRingMostPerChannel = 1048576;
constexpr uint32_t kWeaponChannel = 5;
constexpr uint8_t kBorderColour = 0x35;
constexpr uint32_t kFirstRingWord = 4;

bool usable(int32_t channel) {
    return channel >= 0 && channel < g_clip_channels_set_up;
}

// Needs ring_start and the ring block in place. Both cursors start behind the first word, so a
// ring starting at 500000 begins at 500004.
void empty_ring(ClipChannel& c) {
    pc::write_u32(heap_address(g_clip_ring_block) + c.ring_start, 0);
    c.write = c.read = c.ring_start + kFirstRingWord;
}

// Takes the next frame from the ring into the frame buffer.
void decode_next_frame(ClipChannel& c) {
    // Looked up for each frame because a heap compaction may have moved the block since the last
    // one.
    const uint32_t block = heap_address(g_clip_ring_block);
    // Two 0x80 bytes where a frame would begin are the wrap mark: the next frame lies at the start
    // of the ring.
    if (*pc::host(block + c.read) == 0x80 && *pc::host(block + c.read + 1) == 0x80)
        c.read = c.ring_start;
    // The lengths form a circular queue in step with the frames, entry 1023 being followed by 0.
    // It must not be empty here; advance_clip makes sure of that by waiting for c.frames.
    const uint32_t length = c.lengths[c.length_first];
    c.length_first = (c.length_first + 1) % kClipLengthQueue;
    --c.length_count;
    const uint8_t* data = pc::host(block + c.read, length);
    const uint32_t size = std::min(g_clip_frame_size, kClipFrameBufferBytes);
    // The top bit of the first byte marks a key frame. A delta frame changes what the buffer still
    // holds, so frames must be decoded in order with none left out.
    if (data[0] & 0x80)
        unpack_clip_key_frame(data, length, clip_frame_buffer(), size);
    else
        unpack_clip_delta_frame(data, length, clip_frame_buffer(), size);
    c.read += length;
}

} // namespace

// Any earlier set-up is released first. The count is forced into range: 0 gives one channel, 12
// gives eight.
void init_clip_channels(int count) {
    free_clip_channels();
    const uint32_t n = uint32_t(std::clamp(count, 1, kClipChannelCount));
    // Taken before the rings, because their size is worked out from the heap space that is left.
    g_clip_frame_buffer = heap_alloc(kClipFrameBufferBytes);
    if (g_clip_frame_buffer == 0) exit_game();
    std::memset(clip_frame_buffer(), 0, kClipFrameBufferBytes);
    if (n > 1) {
        // Freed blocks count in g_heap_free only after a compaction. Cached blocks are given up
        // only if that is not enough; eight channels ask for 4000000 bytes.
        if (g_heap_free < n * kRingRoomPerChannel) heap_compact();
        if (g_heap_free < n * kRingRoomPerChannel) heap_purge_compact();
    } else {
        heap_purge_compact();
    }
    // The division comes first, then the rounding down to whole words: 1000003 bytes for two
    // channels give 500001, cut to 500000.
    uint32_t per = g_heap_free / n & ~3u;
    if (n > 1) per = std::min(per, kRingMostPerChannel);
    // A ring must at least hold its first word and a wrap mark.
    if (per < 16) exit_game();
    g_clip_ring_block = heap_alloc(n * per);
    if (g_clip_ring_block == 0) exit_game();
    // Channels past n are cleared as well and keep an empty range. With two rings of 500000 bytes,
    // channel 1 covers offsets 500000 to 999999.
    for (uint32_t i = 0; i < uint32_t(kClipChannelCount); ++i) {
        ClipChannel& c = g_clip_channels[i];
        c = ClipChannel{};
        c.index = i;
        if (i >= n) continue;
        c.ring_start = i * per;
        c.ring_end = c.ring_start + per;
        c.ring_size_less_4 = per - 4;
    }
    g_clip_channels_set_up = int32_t(n);
    for (uint32_t i = 0; i < n; ++i) empty_ring(g_clip_channels[i]);
    read_clip_directory();
}

void free_clip_channels() {
    if (g_clip_channels_set_up == 0) return;
    // Must come while the count and the ring block are still valid, since ending a channel writes
    // into its ring.
    stop_all_clips();
    heap_free(g_clip_frame_buffer);
    heap_free(g_clip_ring_block);
    g_clip_frame_buffer = g_clip_ring_block = 0;
    g_clip_channels_set_up = 0;
    heap_compact();
}

// Slot 0 is the current clip and slot 1 the queued one; a request that finds slot 1 taken is
// dropped.
void request_clip(int32_t channel, uint32_t code, uint32_t owner) {
    if (!usable(channel) || g_clip_requests[channel][1] != 0) return;
    if (g_clip_requests[channel][0] == 0) {
        g_clip_requests[channel][0] = code;
        g_clip_owners[channel][0] = owner;
        open_clip(channel, code);
    } else {
        g_clip_requests[channel][1] = code;
        g_clip_owners[channel][1] = owner;
    }
}

void request_weapon_clip() {
    const ShipRecord* ship = ship_at(g_player_ship);
    if (ship == nullptr) return;
    const uint32_t code = clip_code(uint32_t(ship->type) & 0xFF, uint32_t(ship->weapon) & 0xFF);
    g_clip_requests[kWeaponChannel][1] = 0;
    g_clip_owners[kWeaponChannel][1] = 0;
    // When the current clip is already the right one, its buffered data is kept and only the queue
    // slot is filled again.
    if (g_clip_requests[kWeaponChannel][0] == code) {
        request_clip(kWeaponChannel, code, g_player_ship);
    } else {
        // Two requests fill both slots, so the clip is ready to repeat. If the channel is on show,
        // its current clip stays, the first request is queued and the second dropped.
        stop_clip_channel(kWeaponChannel);
        request_clip(kWeaponChannel, code, g_player_ship);
        request_clip(kWeaponChannel, code, g_player_ship);
    }
}

void open_clip(int32_t channel, uint32_t code) {
    if (!usable(channel)) return;
    ClipChannel& c = g_clip_channels[channel];
    c.position = code;
    // Cleared before the lookup, so that a kClipOpen left by the previous clip cannot pass the
    // test in start_clip.
    c.flags = 0;
    find_clip_extent(channel);
}

void end_clip_channel(int32_t channel) {
    if (!usable(channel)) return;
    ClipChannel& c = g_clip_channels[channel];
    c.flags = 0;
    c.frames = c.missing = 0;
    c.partial_count = 0;
    c.resume_offset = 0;
    c.chunk_length = 0;
    c.chunk_placed = false;
    c.length_first = c.length_count = 0;
    empty_ring(c);
}

// The queued request moves up before the stream state is reset. On the channel on show the
// promoted clip is also opened, ready for a later start_clip.
void end_clip(int32_t channel) {
    if (!usable(channel)) return;
    g_clip_requests[channel][0] = g_clip_requests[channel][1];
    g_clip_owners[channel][0] = g_clip_owners[channel][1];
    g_clip_requests[channel][1] = g_clip_owners[channel][1] = 0;
    end_clip_channel(channel);
    if (g_clip_on_show == channel) {
        g_clip_on_show = -1;
        if (g_clip_requests[channel][0] != 0) open_clip(channel, g_clip_requests[channel][0]);
    }
}

void stop_clip_channel(int32_t channel) {
    if (!usable(channel)) return;
    g_clip_requests[channel][1] = g_clip_owners[channel][1] = 0;
    // A clip on show loses only its queued successor and plays on.
    if (channel == g_clip_on_show) return;
    g_clip_requests[channel][0] = g_clip_owners[channel][0] = 0;
    end_clip_channel(channel);
}

void stop_all_clips() {
    // Cleared first, or stop_clip_channel would spare the clip on show.
    g_clip_on_show = -1;
    for (int32_t channel = kClipChannelCount - 1; channel >= 0; --channel)
        stop_clip_channel(channel);
}

void cancel_ship_clips(uint32_t ship) {
    for (int32_t channel = 0; channel < g_clip_channels_set_up; ++channel) {
        // The queue slot goes first; otherwise end_clip would promote another clip of the same
        // ship.
        if (g_clip_owners[channel][1] == ship)
            g_clip_requests[channel][1] = g_clip_owners[channel][1] = 0;
        if (g_clip_owners[channel][0] == ship && channel != g_clip_on_show) end_clip(channel);
    }
}

void start_clip() {
    const int32_t channel = g_clip_on_show;
    // Put back only once the channel proves usable and open, so a failed start leaves nothing on
    // show.
    g_clip_on_show = -1;
    if (!usable(channel) || !(g_clip_channels[channel].flags & kClipOpen)) return;
    ClipChannel& c = g_clip_channels[channel];
    g_clip_on_show = channel;
    if (!(c.flags & kClipHeaderRead)) {
        // One piece may not complete a frame, so up to ten are tried. The flag is set anew for
        // each, and the stream may take the clip off show.
        for (int i = 0; i < 10 && c.frames == 0 && g_clip_on_show == channel; ++i) {
            c.flags |= kClipReadAtOnce;
            stream_clip_block(channel);
        }
        if (g_clip_on_show != channel) return; // a damaged clip
        if (c.frames == 0) {
            end_clip(channel);
            return;
        }
    }
    g_clip_frames_left = c.frame_table[1];
    g_clip_frame_width = c.width;
    g_clip_frame_height = c.height;
    g_clip_frame_size = uint32_t(c.width) * c.height;
    std::memset(clip_frame_buffer(), 0, g_clip_frame_size);
    // Scales a random number to the free room. With height 200 and r1 = 32768, 32768 * 38 >> 16 is
    // 19 and top is 32; with left at 72 the offset is 20552.
    const uint32_t r1 = 2 * uint32_t(game_rand()), r2 = 2 * uint32_t(game_rand());
    const uint32_t top = 13 + (r1 * (kClipMaxHeight - c.height) >> 16);
    const uint32_t left = 17 + (r2 * (kClipMaxWidth - c.width) >> 16);
    g_clip_frame_offset = top * 640 + left;
    if (g_game_mode == 3) g_clip_frame_offset |= kClipNoBorder;
}

uint32_t advance_clip() {
    if (!usable(g_clip_on_show)) {
        g_clip_on_show = -1;
        prefetch_clips();
        return 0xFF;
    }
    const int32_t channel = g_clip_on_show;
    ClipChannel& c = g_clip_channels[channel];
    // The ring ran dry, so this reads without waiting for the head until a whole frame is in, and
    // ends the clip when no progress is possible.
    while (c.frames == 0) {
        c.flags |= kClipReadAtOnce;
        const ClipStreamResult r = stream_clip_block(channel);
        if (g_clip_on_show != channel) return 0; // a damaged clip
        if (r == kClipNothingDone && c.frames == 0) {
            end_clip(channel);
            return 0;
        }
    }
    // Taking a frame makes room in the ring, so the stall must be lifted before the stream call
    // below.
    c.flags &= ~kClipStalled;
    --c.frames;
    decode_next_frame(c);
    // Channel and step are packed as in the prefetch cursor: channel 2, step 1 is 17.
    stream_clip_channel(uint32_t(channel) * 8 + 1);
    if (g_clip_on_show != channel) return 0;
    draw_clip_frame();
    if (--g_clip_frames_left == 0) {
        end_clip(channel);
        return 0;
    }
    return 1;
}

void draw_clip_frame() {
    if (g_game_mode == 1 || g_game_mode == 2 || g_back_buffer == 0) return;
    const uint32_t offset = g_clip_frame_offset & ~kClipNoBorder;
    const uint32_t w = g_clip_frame_width, h = g_clip_frame_height;
    // Splits the offset back into a place: 20552 gives x 72, y 32. A window that would cross an
    // edge is not drawn at all.
    const uint32_t x = offset % 640, y = offset / 640;
    if (x + w > 640 || y + h > 480) return;
    const uint8_t* frame = clip_frame_buffer();
    for (uint32_t row = 0; row < h; ++row)
        std::memcpy(back_buffer() + offset + row * 640, frame + row * w, w);
    if (g_clip_frame_offset & kClipNoBorder) return;
    // The border lies one pixel outside the picture. Drawing it changes the shared clip window and
    // line colour, so later drawing must set its own.
    g_clip_window = {0, 0, 639, 479};
    g_line_colour = kBorderColour;
    const int32_t l = int32_t(x) - 1, t = int32_t(y) - 1, r = int32_t(x + w), b = int32_t(y + h);
    draw_line(l, t, r, t);
    draw_line(l, t, l, b);
    draw_line(l, b, r, b);
    draw_line(r, t, r, b);
}

// Handles are forgotten here, not given back to the heap; free_clip_channels does that.
void reset_clips() {
    std::memset(g_clip_channels, 0, sizeof g_clip_channels);
    std::memset(g_clip_requests, 0, sizeof g_clip_requests);
    std::memset(g_clip_owners, 0, sizeof g_clip_owners);
    g_clip_on_show = -1;
    g_clip_frame_buffer = g_clip_ring_block = 0;
    g_clip_channels_set_up = 0;
    g_clip_frame_width = g_clip_frame_height = g_clip_frame_size = 0;
    g_clip_frames_left = 0;
    g_clip_frame_offset = 0;
    std::memset(g_clip_palette, 0, sizeof g_clip_palette);
    g_clip_prefetch_cursor = 0;
    g_clip_read_limit = 20480;
    reset_clip_directory();
    reset_clip_stream();
}

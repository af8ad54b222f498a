// Animation clips (.MPG files of the game's own format) streamed from the disc by sector reads
// in 16 KB pieces into per-channel ring buffers in the heap, so that up to eight clips can be
// prefetched while another is shown; frames are run-length coded, whole (key) or as changes
// to the frame before (delta).
//
// A clip code holds the scene type in its low byte (0..13, higher counts as 13) and the action
// in the next; its name is the scene's prefix, the action and, for scene 13, a variant digit.
#pragma once

#include <cstdint>

#include "game/platform/heap.h"

inline constexpr int kClipChannelCount = 8;
inline constexpr int kClipSceneTypes = 14;
inline constexpr int kClipActions = 25;
inline constexpr uint32_t kClipFrameBufferBytes = 64940;
inline constexpr uint32_t kClipPieceBytes = 16384;
inline constexpr uint32_t kClipPieceSectors = 8;
inline constexpr uint32_t kClipHeaderMin = 776, kClipHeaderMax = 810;
inline constexpr uint32_t kClipPaletteOffset = 8;
inline constexpr int kClipFrameTableWords = 17;
// The window the screens place a clip in keeps it inside the back buffer with its border.
inline constexpr uint32_t kClipMaxWidth = 430, kClipMaxHeight = 238;
// Frames a ring remembers the chunk length of; a ring that holds this many stalls.
inline constexpr uint32_t kClipLengthQueue = 1024;
inline constexpr uint32_t kClipNoBorder = 0x80000000u;

inline constexpr uint32_t kClipScenePlayer = 13;
inline constexpr uint32_t kClipActionExplosion = 16, kClipActionSun = 22, kClipActionIntro = 23,
                          kClipActionExtro = 24;

// Channel flags.
inline constexpr uint32_t kClipStalled =
    0x01; // no room in the ring: no reading until a frame is taken
inline constexpr uint32_t kClipSeekIssued = 0x02; // waiting for the head
inline constexpr uint32_t kClipSeekWanted = 0x04;
inline constexpr uint32_t kClipReadAtOnce = 0x08; // no wait for the head
inline constexpr uint32_t kClipHeaderRead = 0x10;
inline constexpr uint32_t kClipEnded = 0x20; // all data read
inline constexpr uint32_t kClipOpen = 0x40;  // a clip was found

constexpr uint32_t clip_code(uint32_t scene, uint32_t action) {
    return scene | action << 8;
}

// Ring places are offsets into the ring block, so that the heap may move it.
struct ClipChannel {
    uint32_t index;
    char name[13];      // of the clip found
    uint32_t position;  // the clip code while it is looked up, then the disc sector to read next
    uint32_t remaining; // bytes of the clip not yet read
    uint32_t flags;
    uint8_t partial_length[4]; // a chunk length that a 16 KB piece cut short
    uint8_t partial_count;
    uint32_t resume_offset; // bytes of the next piece already taken
    uint32_t frames;        // complete frames in the ring
    uint32_t missing;       // bytes still to come of the chunk being copied
    uint32_t chunk_length;  // of that chunk
    bool chunk_placed;      // its place in the ring is settled
    uint32_t ring_start, write, read, ring_size_less_4, ring_end;
    uint16_t width, height, unused;
    uint16_t frame_table[kClipFrameTableWords];
    uint32_t lengths[kClipLengthQueue]; // of the frames in the ring, oldest first
    uint32_t length_first, length_count;
};

// One clip of the disc's listing.
struct ClipListing {
    char name[13];
    uint32_t first_sector;
    uint32_t length;
};
inline constexpr int kClipListingPerScene = 64;

extern ClipChannel g_clip_channels[kClipChannelCount];
extern uint32_t g_clip_requests[kClipChannelCount][2]; // current, queued; 0 = none
extern uint32_t g_clip_owners[kClipChannelCount][2];   // a ShipRecord or 0
extern int32_t g_clip_on_show;                         // -1 none
extern HeapHandle g_clip_frame_buffer;
extern HeapHandle g_clip_ring_block;
extern int32_t g_clip_channels_set_up; // 0 when none
extern uint32_t g_clip_frame_width, g_clip_frame_height, g_clip_frame_size;
extern uint32_t g_clip_frames_left;
extern uint32_t g_clip_frame_offset; // back-buffer offset of the window; bit 31: no border
extern uint8_t g_clip_palette[768];
extern uint32_t g_clip_prefetch_cursor; // channel * 8 + step
extern uint32_t g_clip_read_limit;
extern const char* const g_clip_scene_prefixes[16];
extern const char* const g_clip_actions[kClipActions];
extern const uint8_t g_clip_variant_counts[kClipActions];
extern ClipListing g_clip_directory[kClipSceneTypes][kClipListingPerScene];
extern int32_t g_clip_directory_counts[kClipSceneTypes];

void init_clip_channels(int count);
void free_clip_channels();
void request_clip(int32_t channel, uint32_t code, uint32_t owner);
void request_weapon_clip();
void open_clip(int32_t channel, uint32_t code);
void stop_clip_channel(int32_t channel);
void stop_all_clips();
void cancel_ship_clips(uint32_t ship);
void start_clip();
// 0 when the clip on show has ended, 0xFF when none is on show, 1 while it runs.
uint32_t advance_clip();
void draw_clip_frame();
void end_clip(int32_t channel);
void end_clip_channel(int32_t channel);

// The streaming machinery.
enum ClipStreamResult : uint32_t {
    kClipNothingDone = 0,
    kClipSeekUnderWay = 1,
    kClipPieceRead = 2
};
void prefetch_clips();
ClipStreamResult stream_clip_channel(uint32_t channel_step);
ClipStreamResult stream_clip_block(int32_t channel);
bool find_clip_extent(int32_t channel);
// Builds the clip's name in g_text_buffer; false for an action past the table.
bool build_clip_name(uint32_t code);
// Reads 8 sectors from the disc into the transfer area (MSCDEX absolute read).
void read_clip_piece(uint32_t sector);
// Reads the disc's listing into g_clip_directory (once; nothing without a drive).
void read_clip_directory();
void reset_clip_directory();
void reset_clip_stream();

// Decoders: the frame's bytes (type, unused byte, codes) into `frame` of `size` pixels.
// Neither reads past `length` nor writes past `size`.
void unpack_clip_key_frame(const uint8_t* data, uint32_t length, uint8_t* frame, uint32_t size);
void unpack_clip_delta_frame(const uint8_t* data, uint32_t length, uint8_t* frame, uint32_t size);

inline uint8_t* clip_frame_buffer() {
    return heap_pointer(g_clip_frame_buffer);
}

void reset_clips();

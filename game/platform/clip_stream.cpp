// Streaming clips from the disc: 16 KB pieces by absolute sector reads into the transfer
// area, split into chunks (one frame each) copied into the channel's ring with wrap marks,
// stalling when the ring is full and resuming within the piece when it has room again.
#include <algorithm>
#include <cstring>

#include "game/pc/cd_disc.h"
#include "game/pc/console.h"
#include "game/platform/cd_audio.h"
#include "game/platform/clips.h"
#include "game/platform/input_block.h"

namespace {

// A head less than this far from the wanted sector, on either side, counts as arrived.
constexpr uint32_t kHeadNear = 16; // sectors
constexpr uint8_t kWrapMark = 0x80;

// Done means the piece's bytes are used up, perhaps in mid-chunk; Stalled, that the ring or the
// length queue has no room; Bad, that a chunk length is unacceptable.
enum class Split { Done, Stalled, Bad };

// The damaged clips the console has named.
constexpr int kNamedMost = 64;
char g_named[kNamedMost][13] = {};
int g_named_count = 0;

// Also records a name it has not seen, so the first call for a clip returns false and later ones
// true. Past 64 names nothing more is recorded. The name must have 13 readable bytes.
bool named_before(const char* name) {
    for (int i = 0; i < g_named_count; ++i)
        if (std::strcmp(g_named[i], name) == 0) return true;
    if (g_named_count < kNamedMost) std::memcpy(g_named[g_named_count++], name, 13);
    return false;
}

uint8_t* ring_bytes(uint32_t offset, uint32_t size) {
    return pc::host(heap_address(g_clip_ring_block) + offset, size);
}

uint16_t u16_at(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// A bad clip: its channel is closed as though the clip were not on the disc, and the
// console names it (once a clip).
void reject_clip(int32_t channel, const char* why) {
    ClipChannel& c = g_clip_channels[channel];
    // The name is compared and printed as a string, so its terminator is made certain first.
    c.name[sizeof c.name - 1] = 0;
    if (!named_before(c.name))
        pc::console_printf("Clip %s is damaged (%s); it is not shown.\n", c.name, why);
    end_clip_channel(channel);
    // With no clip on show, prefetch_clips goes back to its round of the channels.
    if (g_clip_on_show == channel) g_clip_on_show = -1;
}

// Returns the reason for refusal, or null when the header is acceptable. The length tests come
// first because the later ones read fields inside the header.
const char* check_header(uint32_t header_length, const uint8_t* piece, uint32_t bytes) {
    if (header_length < kClipHeaderMin || header_length > kClipHeaderMax) return "header length";
    if (header_length > bytes) return "shorter than its header";
    const uint32_t w = u16_at(piece + 2), h = u16_at(piece + 4);
    if (w == 0 || w % 4 != 0 || w > kClipMaxWidth) return "width";
    if (h == 0 || h > kClipMaxHeight || w * h > kClipFrameBufferBytes) return "height";
    // The table needs at least two words, and the second must not be zero.
    if (header_length < kClipHeaderMin + 4 || u16_at(piece + kClipHeaderMin + 2) == 0)
        return "no frames";
    return nullptr;
}

// Relies on check_header having passed. The palette is shared, so the header read last decides it.
void read_header(ClipChannel& c, const uint8_t* piece, uint32_t header_length) {
    c.width = u16_at(piece + 2);
    c.height = u16_at(piece + 4);
    c.unused = u16_at(piece + 6);
    std::memcpy(g_clip_palette, piece + kClipPaletteOffset, sizeof g_clip_palette);
    std::memset(c.frame_table, 0, sizeof c.frame_table);
    // What follows the fixed part is the frame table, two bytes a word. Entries past the channel's
    // table are ignored, and a short table leaves zeros behind it.
    const uint32_t words = (header_length - kClipHeaderMin) / 2;
    for (uint32_t i = 0; i < words && i < kClipFrameTableWords; ++i)
        c.frame_table[i] = u16_at(piece + kClipHeaderMin + 2 * i);
    c.flags |= kClipHeaderRead | kClipReadAtOnce;
}

// A chunk fits when the ring could hold two of it: then a frame and the chunk after it can
// always both find room, however the wrap falls.
bool chunk_fits(const ClipChannel& c, uint32_t length) {
    // A chunk of 1000 bytes needs a ring_size_less_4 of at least 2004.
    return length >= 2 && length % 2 == 0 && 2 * (uint64_t(length) + 2) <= c.ring_size_less_4;
}

void put_wrap_mark(uint32_t offset) {
    uint8_t* p = ring_bytes(offset, 2);
    p[0] = p[1] = kWrapMark;
}

// Settles where the chunk starts: behind the last one, or at the ring's start behind a
// wrap mark. False when the reader is in the way (a stall).
bool place_chunk(ClipChannel& c) {
    // A full length queue stalls here, so a finished chunk always finds a slot in it.
    if (c.length_count == kClipLengthQueue) return false;
    // The 2 spare bytes guarantee that a wrap mark can still follow the chunk. With 1000 bytes to
    // the ring's end, a chunk of 998 fits and one of 1000 does not.
    if (uint64_t(c.write) + c.chunk_length + 2 <= c.ring_end) return true;
    if (c.frames == 0) {
        // Nothing waits to be read, so the reader is moved to just past the coming chunk, where
        // the mark sends it back to the start. When the chunk is complete, write equals read with
        // a frame held, which counts as full, so the mark is not overwritten before the reader
        // moves.
        c.read = c.ring_start + c.chunk_length;
        put_wrap_mark(c.read);
    } else if (c.read >= c.write) {
        // The writer has already wrapped and the reader is still ahead of it; wrapping again would
        // overrun unread frames.
        return false;
    } else {
        put_wrap_mark(c.write);
    }
    c.write = c.ring_start;
    return true;
}

// The chunks of the piece's bytes from `*at` to `end` into the ring.
Split split_clip_chunks(ClipChannel& c, const uint8_t* piece, uint32_t* at, uint32_t end) {
    // Progress lives in the channel: missing, chunk_placed and the partial length carry over, so a
    // chunk may span pieces and a stall resumes where it stopped. `*at` ends at the first byte not
    // used.
    while (*at < end) {
        if (c.missing == 0) {
            uint32_t word = 0;
            // A length word can straddle two pieces. If 3 bytes are left they are kept, and the
            // next piece supplies the fourth.
            if (c.partial_count > 0 || end - *at < 4) {
                while (c.partial_count < 4 && *at < end)
                    c.partial_length[c.partial_count++] = piece[(*at)++];
                if (c.partial_count < 4) return Split::Done;
                std::memcpy(&word, c.partial_length, 4);
                c.partial_count = 0;
            } else {
                std::memcpy(&word, piece + *at, 4);
                *at += 4;
            }
            // Only the low 24 bits are the length; the top byte is ignored.
            c.chunk_length = word & 0xFFFFFF;
            if (!chunk_fits(c, c.chunk_length)) return Split::Bad;
            c.missing = c.chunk_length;
            c.chunk_placed = false;
        }
        if (!c.chunk_placed) {
            if (!place_chunk(c)) return Split::Stalled;
            c.chunk_placed = true;
        }
        uint32_t amount = std::min(c.missing, end - *at);
        // Equal offsets mean an empty ring or a full one; the frame count tells which. With the
        // reader behind, no limit is needed, since place_chunk found room for the whole chunk.
        const bool reader_ahead = c.read > c.write || (c.read == c.write && c.frames > 0);
        if (reader_ahead) amount = std::min(amount, c.read - c.write);
        if (amount == 0) return Split::Stalled;
        std::memcpy(ring_bytes(c.write, amount), piece + *at, amount);
        c.write += amount;
        *at += amount;
        c.missing -= amount;
        if (c.missing == 0) {
            // The length and frame count go up only when the last byte is in, so a half-copied
            // chunk is not counted as a frame.
            c.lengths[(c.length_first + c.length_count) % kClipLengthQueue] = c.chunk_length;
            ++c.length_count;
            ++c.frames;
        }
    }
    return Split::Done;
}

// Equal offsets give 0, so this is asked only while frames are held. In a ring from 0 to 100000,
// write at 60000 and read at 20000 leave 40000 + 20000 free.
uint32_t free_space(const ClipChannel& c) {
    if (c.read >= c.write) return c.read - c.write;
    return (c.ring_end - c.write) + (c.read - c.ring_start);
}

} // namespace

// An absolute disc read: ES:BX is the real-mode address of the transfer area, SI:DI the sector, DX
// the count. Sector 0x12345 goes as SI 1 and DI 0x2345. All channels share the area, so its bytes
// last only until the next read.
void read_clip_piece(uint32_t sector) {
    pc::RealModeRegisters r{};
    r.eax = 0x1508;
    r.ecx = g_cd_drive;
    r.es = g_transfer_segment;
    r.ebx = g_transfer_offset;
    r.esi = sector >> 16;
    r.edi = sector & 0xFFFF;
    r.edx = kClipPieceSectors;
    pc::dpmi_simulate_real_mode_interrupt(0x2F, r);
}

// Does one step a call: issue a seek, check on the head, or read and split one piece. The result
// tells prefetch_clips whether to stay with the channel.
ClipStreamResult stream_clip_block(int32_t channel) {
    if (channel < 0 || channel >= g_clip_channels_set_up) return kClipNothingDone;
    ClipChannel& c = g_clip_channels[channel];
    if (!(c.flags & kClipOpen) || (c.flags & (kClipEnded | kClipStalled))) return kClipNothingDone;
    if (c.frames > 0 && c.write == c.read) return kClipNothingDone;
    if (c.flags & kClipSeekWanted) {
        seek_cd(c.position);
        c.flags = (c.flags | kClipSeekIssued) & ~kClipSeekWanted;
        return kClipSeekUnderWay;
    }
    // The head is checked after a seek, and before each read until the header has been taken in;
    // later pieces are then read straight on.
    if ((c.flags & kClipSeekIssued) || !(c.flags & kClipReadAtOnce)) {
        const uint32_t head = get_cd_head_position().sector;
        const uint32_t distance = head > c.position ? head - c.position : c.position - head;
        if (distance >= kHeadNear) return kClipSeekUnderWay;
        c.flags &= ~kClipSeekIssued;
    }
    // Without room for a whole piece the channel is marked stalled, and later calls turn away at
    // the top while that flag is set.
    if (c.frames > 0 && free_space(c) < kClipPieceBytes) {
        c.flags |= kClipStalled;
        return kClipNothingDone;
    }
    read_clip_piece(c.position);
    const uint8_t* piece = pc::host(g_transfer_address, kClipPieceBytes);
    // The clip may end inside the piece; bytes past its end are not split.
    const uint32_t end = std::min(kClipPieceBytes, c.remaining);
    uint32_t at = c.resume_offset;
    if (!(c.flags & kClipHeaderRead)) {
        const uint32_t header_length = u16_at(piece);
        if (const char* fault = check_header(header_length, piece, end)) {
            reject_clip(channel, fault);
            return kClipNothingDone;
        }
        read_header(c, piece, header_length);
        at = header_length;
    }
    switch (split_clip_chunks(c, piece, &at, end)) {
    case Split::Bad:
        reject_clip(channel, "a chunk longer than its ring can hold");
        return kClipNothingDone;
    case Split::Stalled: {
        // Reading resumes at the sector holding the first unused byte. With 2048-byte sectors,
        // stopping at 5000 moves on 2 sectors, takes 4096 off the remaining bytes and leaves an
        // offset of 904.
        const uint32_t sectors = at / pc::kCdSectorBytes;
        c.position += sectors;
        c.remaining -= sectors * pc::kCdSectorBytes;
        c.resume_offset = at % pc::kCdSectorBytes;
        c.flags |= kClipStalled;
        return kClipNothingDone;
    }
    case Split::Done:
        break;
    }
    if (c.remaining <= kClipPieceBytes) {
        c.remaining = 0;
        c.flags |= kClipEnded;
    } else {
        c.remaining -= kClipPieceBytes;
        c.position += kClipPieceSectors;
        c.resume_offset = 0;
    }
    return kClipPieceRead;
}

// Packs channel and step into one number: 17 is step 1 of channel 2. Step 0 asks for a fresh seek,
// as the head may have been serving another channel.
ClipStreamResult stream_clip_channel(uint32_t channel_step) {
    const int32_t channel = int32_t(channel_step / 8 % kClipChannelCount);
    if (channel >= g_clip_channels_set_up) return kClipNothingDone;
    if (channel_step % 8 == 0) g_clip_channels[channel].flags |= kClipSeekWanted;
    return stream_clip_block(channel);
}

void prefetch_clips() {
    if (g_clip_on_show >= 0) {
        // The clip on show gets all the reading. Step 1 avoids step 0's seek request.
        stream_clip_channel(uint32_t(g_clip_on_show) * 8 + 1);
        return;
    }
    for (int look = 0; look < kClipChannelCount; ++look) {
        // The cursor runs over 8 channels of 8 steps. Channels that are closed, ended or stalled
        // are passed over, and at most one is streamed in a call.
        g_clip_prefetch_cursor %= 64;
        const uint32_t channel = g_clip_prefetch_cursor / 8, step = g_clip_prefetch_cursor % 8;
        const ClipChannel& c = g_clip_channels[channel];
        const uint32_t next_channel = (channel + 1) * 8 % 64;
        if (int32_t(channel) >= g_clip_channels_set_up || !(c.flags & kClipOpen) ||
            (c.flags & (kClipEnded | kClipStalled))) {
            g_clip_prefetch_cursor = next_channel;
            continue;
        }
        switch (stream_clip_channel(g_clip_prefetch_cursor)) {
        case kClipNothingDone:
            g_clip_prefetch_cursor = next_channel;
            break;
        case kClipSeekUnderWay:
            // Step 1 makes the next call check the head instead of seeking again.
            g_clip_prefetch_cursor = channel * 8 + 1;
            break;
        case kClipPieceRead:
            // After the seek at step 0 a channel gets seven pieces; step 7 of channel 2 leads to
            // 24, step 0 of channel 3.
            g_clip_prefetch_cursor = (channel * 8 + step + 1) % 64;
            break;
        }
        return;
    }
}

void reset_clip_stream() {
    // The count alone decides which names are compared, so the old text can stay.
    g_named_count = 0;
}

// The two frame codings of a clip. Both start after the frame's type byte and the byte
// beside it, stop at the end of the frame's bytes and never write outside the frame.
#include <algorithm>
#include <cstring>

#include "game/platform/clips.h"

namespace {

constexpr uint32_t kFrameCodesStart = 2;

// Copies up to `n` literals, as many as both sides hold; returns how many were read.
uint32_t copy_literals(const uint8_t* data, uint32_t length, uint32_t* at, uint8_t* frame,
                       uint32_t size, uint32_t* out, uint32_t n) {
    const uint32_t available = std::min(n, length - *at);
    if (*out < size) std::memcpy(frame + *out, data + *at, std::min(available, size - *out));
    *at += available;
    *out += n;
    return available;
}

void fill(uint8_t* frame, uint32_t size, uint32_t* out, uint32_t n, uint8_t value) {
    if (*out < size) std::memset(frame + *out, value, std::min(n, size - *out));
    *out += n;
}

} // namespace

void unpack_clip_key_frame(const uint8_t* data, uint32_t length, uint8_t* frame, uint32_t size) {
    uint32_t at = kFrameCodesStart, out = 0;
    while (out < size && at < length) {
        const uint8_t c = data[at++];
        if (c < 128) {
            copy_literals(data, length, &at, frame, size, &out, uint32_t(c) + 1);
        } else if (c > 128) {
            if (at >= length) break;
            fill(frame, size, &out, 257u - c, data[at++]);
        }
    }
}

void unpack_clip_delta_frame(const uint8_t* data, uint32_t length, uint8_t* frame, uint32_t size) {
    uint32_t at = kFrameCodesStart, out = 0;
    while (at < length) {
        const uint8_t c = data[at++];
        if (c >= 129) {
            copy_literals(data, length, &at, frame, size, &out, 256u - c);
            continue;
        }
        if (at >= length) break;
        const uint8_t n = data[at++];
        if (c == 0) {
            if (n == 0) break; // the end of the frame
            out += n;
        } else if (c < 128) {
            fill(frame, size, &out, uint32_t(c) + 1, n);
        } else {
            // 128: 256 - n literals, all 256 for a count of 0.
            copy_literals(data, length, &at, frame, size, &out, 256u - n);
        }
    }
}

/*
 * Does integer maths around one quarter-wave sine table. maths_reserve_records lays out the
 * buffer, which must be filled before compute_sin_cos or compute_vector_angle reads it. The first
 * folds an angle into the quarter wave; the second goes backwards, from a vector to a squared
 * sine, its root and a search of the same table. The direction quantisers need only comparisons on
 * a folded vector. The random generators keep separate states, so drawing from one does not
 * disturb another.
 */
#include "game/platform/maths.h"

pc::Linear g_sine_file_buffer = 0;
int32_t* g_sine_table = nullptr;
uint8_t* g_palette_header = nullptr;
int32_t g_trig_angle = 0;
int32_t g_trig_sin = 0;
int32_t g_trig_cos = 0;
uint8_t g_random_state = 0xFF;
uint8_t g_system_random_state = 0;

namespace {

uint32_t g_rand_next = 1;

// Digit by digit, two bits at a time; the root is rounded up when the remainder is at least
// the root (n - f*f >= f).
template <typename T> uint32_t square_root(T n, int pairs) {
    // Zero has no nonzero digit pair, so the search below would run past pair 0.
    if (n == 0) return 0;
    int pair = pairs - 1;
    while (((n >> (2 * pair)) & 3) == 0) --pair;
    uint64_t r2 = 0, remainder = 0;
    for (; pair >= 0; --pair) {
        r2 *= 2;
        remainder = remainder * 4 + uint64_t((n >> (2 * pair)) & 3);
        // r2 is twice the root so far, doubled for the new digit. For n = 6 the pairs 1 and 2 give
        // root 2, remainder 2, which rounds up to 3; n = 5 leaves 1 and stays 2.
        if (r2 < remainder) {
            remainder = remainder - r2 - 1;
            r2 += 2;
        }
    }
    uint64_t root = r2 / 2;
    if (remainder >= root) ++root;
    return uint32_t(root);
}

int32_t table(int i) {
    return g_sine_table[i];
}

} // namespace

void maths_reserve_records() {
    g_sine_file_buffer = pc::reserve_program_data(kSineFileBytes);
    g_sine_table = reinterpret_cast<int32_t*>(pc::host(g_sine_file_buffer, kSineTableBytes));
    g_palette_header = pc::host(g_sine_file_buffer + kSineTableBytes, kPaletteHeaderBytes);
    g_trig_angle = g_trig_sin = g_trig_cos = 0;
    g_random_state = 0xFF;
    g_system_random_state = 0;
    reset_game_rand();
}

void compute_sin_cos() {
    int32_t a = g_trig_angle & 0x3FFF;
    g_trig_angle = a;
    bool sin_negative = false, cos_negative = false;
    // Angle 0x2800 folds to 0x1800, then to 0x800, with both signs negative. The cosine reads the
    // table from its far end, which is why it needs entry 0x1000 as well.
    if (a > 0x2000) {
        a = 0x4000 - a;
        sin_negative = true;
    }
    if (a > 0x1000) {
        a = 0x2000 - a;
        cos_negative = true;
    }
    int32_t s = table(a), c = table(0x1000 - a);
    g_trig_sin = sin_negative ? -s : s;
    g_trig_cos = cos_negative ? -c : c;
}

uint32_t compute_square_root64(uint64_t value) {
    return square_root<uint64_t>(value, 32);
}
uint32_t compute_square_root32(uint32_t value) {
    return square_root<uint32_t>(value, 16);
}
uint32_t compute_square_root_floor(uint32_t value) {
    return square_root<uint32_t>(value, 16);
}
uint32_t compute_square_root_halves(uint16_t high, uint16_t low) {
    return compute_square_root32(uint32_t(high) << 16 | low);
}

uint32_t compute_vector_angle(int32_t dx, int32_t dy) {
    for (;;) {
        // Angle 0 points along +y and 0x1000 along +x; a zero vector also returns 0x1000.
        if (dy == 0) return dx >= 0 ? 0x1000 : 0x3000;
        if (dx == 0) return dy > 0 ? 0 : 0x2000;
        int64_t ax = dx < 0 ? -int64_t(dx) : dx, ay = dy < 0 ? -int64_t(dy) : dy;
        // Halving both parts keeps the direction nearly unchanged and the sum of squares below
        // 2^31. The axis tests run again because a small positive part may have become 0.
        if (ax >= 46300 || ay >= 46300 || ax * ax + ay * ay >= (int64_t(1) << 31)) {
            dx >>= 1;
            dy >>= 1;
            continue;
        }
        break;
    }
    uint64_t a = uint64_t(int64_t(dx) * dx);
    uint64_t s = a + uint64_t(int64_t(dy) * dy);
    // Scale A up as far as the quotient allows, keeping its upper half below S.
    int k = 0;
    while ((a << k) >> 32 <= s && k < 62) ++k;
    --k;
    if (k > 0 && (a << k) >> 32 == s) --k;
    if (k < 0) k = 0;
    // q is the squared sine times 2^k. For dx = dy = 1, k is 32, q is 2^31 and its root 46341;
    // shifted left by 14 that gives 759250944, the sine of 45 degrees at a scale of 2^30.
    uint64_t q = (a << k) / s;
    // The root halves the exponent, so k must be even.
    if (k & 1) {
        q >>= 1;
        --k;
    }
    if (q > 0xFFFFFFFFull) q = 0xFFFFFFFFull;
    uint64_t sq = compute_square_root_floor(uint32_t(q));
    int shift = 30 - k / 2;
    int64_t sv = shift >= 0 ? int64_t(sq << shift) : int64_t(sq >> -shift);
    int lo = 0, hi = 4096;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (sv < table(mid)) {
            hi = mid - 1;
        } else if (sv == table(mid)) {
            lo = mid;
            break;
        } else {
            lo = mid + 1;
        }
    }
    if (lo < 0) lo = 0;
    if (lo > 4096) lo = 4096;
    int angle = lo;
    if (sv > table(lo)) {
        // The search may stop beside the best entry; the nearer neighbour wins, and so does an
        // equal one.
        if (lo < 4096 && sv - table(lo) >= table(lo + 1) - sv) angle = lo + 1;
    } else if (sv < table(lo)) {
        if (lo > 0 && table(lo) - sv >= sv - table(lo - 1)) angle = lo - 1;
    }
    uint32_t result = uint32_t(angle);
    // Undoes the folding: for (-1, -1), 0x800 becomes 0x1800, then 0x2800. The final mask turns a
    // full 0x4000 into 0.
    if (dy < 0) result = 0x2000 - result;
    if (dx < 0) result = 0x4000 - result;
    return result & 0x3FFF;
}

namespace {

// A vector folded into the first quadrant: `base` counts the half and quarter turns taken off
// (in the quantiser's own units), c runs along the new x and d along the new y.
struct Folded {
    int base;
    int64_t c, d;
};

// With units 8 and 4, (-3, 1) becomes (3, -1) with base 8, then c = 1, d = 3 with base 12;
// get_direction_16 returns 13.
Folded fold_vector(int32_t dx, int32_t dy, int half_turn, int quarter_turn) {
    Folded f{0, dx, dy};
    if (f.c < 0) {
        f.base = half_turn;
        f.c = -f.c;
        f.d = -f.d;
    }
    if (f.d < 0) {
        f.base += quarter_turn;
        int64_t c = -f.d;
        f.d = f.c;
        f.c = c;
    }
    return f;
}

} // namespace

int get_direction_16(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return -1;
    if (dx == 0) return dy > 0 ? 0 : 8;
    if (dy == 0) return dx > 0 ? 4 : 12;
    Folded f = fold_vector(dx, dy, 8, 4);
    int result;
    if (f.c == f.d) {
        result = f.base + 2;
    } else if (f.c > f.d) {
        result = f.c > 4 * f.d ? f.base + 4 : f.c >= (3 * f.d) / 2 ? f.base + 3 : f.base + 2;
    } else {
        result = f.d > 4 * f.c ? f.base : f.d > (3 * f.c) / 2 ? f.base + 1 : f.base + 2;
    }
    return result & 15; // 16 is north again
}

int get_direction_8(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return -1;
    if (dx == 0) return dy > 0 ? 0 : 4;
    if (dy == 0) return dx > 0 ? 2 : 6;
    Folded f = fold_vector(dx, dy, 4, 2);
    int result;
    if (f.c == f.d) {
        result = f.base + 1;
    } else if (f.c > f.d) {
        result = f.c > 2 * f.d ? f.base + 2 : f.base + 1;
    } else {
        result = f.d >= 2 * f.c ? f.base : f.base + 1;
    }
    // Base 6 plus 2 makes 8, which is direction 0 again.
    return result % 8;
}

// State 0 steps to 0, so g_system_random_state yields zeros after a reset until a nonzero value is
// stored in it.
static uint8_t shift_register_step(uint8_t old) {
    return uint8_t((old >> 1) | (((old & 1) ^ ((old >> 3) & 1)) << 7));
}

uint8_t get_random_byte() {
    return g_random_state = shift_register_step(g_random_state);
}
uint8_t get_system_random_byte() {
    return g_system_random_state = shift_register_step(g_system_random_state);
}

int game_rand() {
    // Unsigned overflow is the generator's modulus of 2^32; the result uses bits 16 to 30.
    g_rand_next = g_rand_next * 1103515245u + 12345u;
    return int((g_rand_next / 65536u) % 32768u);
}

void reset_game_rand() {
    g_rand_next = 1;
}

#include "present/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace present {

namespace {

// Sub-pixel steps per pixel: vertices snap to this grid, pixel centres sit between its points.
constexpr int64_t kSub = 16;
// Coordinates beyond this many pixels are pulled in (keeps every product well inside 64 bits).
constexpr float kLimit = 65536.0f;

int64_t toFixed(float v) {
    float f = std::clamp(v, -kLimit, kLimit) * static_cast<float>(kSub);
    return static_cast<int64_t>(f + (f >= 0.0f ? 0.5f : -0.5f));
}

// Division rounding down and up, for a positive divisor. The quotient is estimated in double
// precision (far cheaper than a 64-bit integer division) and then made exact from the remainder;
// every value here stays well inside the 53 bits a double holds exactly. The estimate is floored
// without a branch (signs of slopes are random, a branch on them is mispredicted half the time),
// so the exact steps below almost never run. `inverse` is 1 / b, shared by divisions by one b.
int64_t floorDivBy(int64_t a, int64_t b, double inverse) {
    const double estimate = static_cast<double>(a) * inverse;
    int64_t q = static_cast<int64_t>(estimate);
    q -= estimate < static_cast<double>(q) ? 1 : 0;
    int64_t r = a - q * b;
    while (r < 0) {
        --q;
        r += b;
    }
    while (r >= b) {
        ++q;
        r -= b;
    }
    return q;
}
int64_t floorDiv(int64_t a, int64_t b) {
    return floorDivBy(a, b, 1.0 / static_cast<double>(b));
}
int64_t ceilDiv(int64_t a, int64_t b) {
    return -floorDiv(-a, b);
}
// The same for the sub-pixel grid's step: the shift floors negative values too.
static_assert(kSub == 16);
int64_t floorSub(int64_t a) {
    return a >> 4;
}
int64_t ceilSub(int64_t a) {
    return -((-a) >> 4);
}

// One edge as a line function E(x, y) = a x + b y + c in sub-pixels; a point is inside when
// E >= bias (0 on top and left edges, 1 elsewhere: a pixel centre exactly on an edge belongs to
// the one triangle whose top or left edge it is).
struct Edge {
    int64_t a, b, c, bias;
    Edge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) : a(y0 - y1), b(x1 - x0), c(0), bias(0) {
        c = -(a * x0 + b * y0);
        bool topLeft = a > 0 || (a == 0 && b > 0);
        bias = topLeft ? 0 : 1;
    }
    int64_t at(int64_t x, int64_t y) const { return a * x + b * y + c; }
};

// floor(n / d) for d > 0 kept up to date while n moves by a fixed amount each row, without a
// division per row.
struct FloorStepper {
    int64_t q, r, d, dq, dr;  // set by start()
    void start(int64_t n, int64_t divisor, int64_t delta) {
        d = divisor;
        const double inverse = 1.0 / static_cast<double>(d);
        q = floorDivBy(n, d, inverse);
        r = n - q * d;
        dq = floorDivBy(delta, d, inverse);
        dr = delta - dq * d;
    }
    void next() {
        q += dq;
        r += dr;
        // r is below 2d here; the carry is taken without a branch (whether a row carries is as
        // good as random, and a mispredicted branch on it, per bound and row, costs more than the
        // rest of a short row).
        const int64_t carry = (d - 1 - r) >> 63;  // all ones when r >= d
        r -= d & carry;
        q -= carry;
    }
    int64_t floor() const { return q; }
    int64_t ceil() const { return r != 0 ? q + 1 : q; }
    // A bound that never binds: far below (or above) any column, unchanged from row to row.
    void unbounded(int64_t at) {
        q = at;
        r = dq = dr = 0;
        d = 1;
    }
};

// Four lanes of pixels at once: GCC/Clang vector types, which become SSE on x86-64 and NEON on
// ARM without any target-specific code.
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));
typedef uint32_t U4 __attribute__((vector_size(16)));
typedef uint16_t U16 __attribute__((vector_size(16)));
typedef uint8_t U8 __attribute__((vector_size(16)));

// src over dst with alpha out of 255, per channel rounded: (v + 128 + (v + 128) / 256) / 256 is
// v / 255 exactly for these ranges. Red and blue share one multiply, green has its own. Works on
// one pixel or on four lanes (any of the three may be a lane vector; the result has dst's type).
// Always inlined: called as a function from the span loops it costs a third of a frame.
template <typename Dst, typename Src, typename Alpha>
__attribute__((always_inline)) inline Dst blend(Dst dst, Src src, Alpha alpha) {
    const auto inv = 255u - alpha;
    auto rb = (src & 0x00ff00ffu) * alpha + (dst & 0x00ff00ffu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    auto g = ((src >> 8) & 0xffu) * alpha + ((dst >> 8) & 0xffu) * inv + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xffu;
    return 0xff000000u | rb | (g << 8);
}

// The same blend of four pixels with the channels widened to 16-bit lanes: every sum above fits
// in 16 bits (at most 255 * 255 + 128 + 254), so it gives blend()'s bytes exactly, and 16-bit
// multiplies are native to every SIMD unit where 32-bit ones are not (SSE2 has none). `alpha`
// holds each pixel's alpha in its 32-bit lane.
// The same 16 bytes seen as another vector type.
template <typename To, typename From>
__attribute__((always_inline)) inline To lanesAs(From v) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &v, sizeof to);
    return to;
}

__attribute__((always_inline)) inline U4 blendLanes(U4 dst, U4 src, U4 alpha) {
    const U8 zero = {};
    const U8 d = lanesAs<U8>(dst), s = lanesAs<U8>(src);
    const U16 dLo = lanesAs<U16>(
        __builtin_shufflevector(d, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    const U16 dHi = lanesAs<U16>(
        __builtin_shufflevector(d, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
    const U16 sLo = lanesAs<U16>(
        __builtin_shufflevector(s, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    const U16 sHi = lanesAs<U16>(
        __builtin_shufflevector(s, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
    // Each pixel's alpha in the four 16-bit lanes of its channels.
    const U4 pair = alpha | (alpha << 16);
    const U16 aLo = lanesAs<U16>(__builtin_shufflevector(pair, pair, 0, 0, 1, 1));
    const U16 aHi = lanesAs<U16>(__builtin_shufflevector(pair, pair, 2, 2, 3, 3));
    const U16 full = {255, 255, 255, 255, 255, 255, 255, 255};
    U16 lo = sLo * aLo + dLo * (full - aLo) + 128;
    U16 hi = sHi * aHi + dHi * (full - aHi) + 128;
    lo = (lo + (lo >> 8)) >> 8;
    hi = (hi + (hi >> 8)) >> 8;
    const U8 bytes = __builtin_shufflevector(lanesAs<U8>(lo), lanesAs<U8>(hi), 0, 2, 4, 6, 8, 10, 12, 14, 16,
                                             18, 20, 22, 24, 26, 28, 30);
    return lanesAs<U4>(bytes) | 0xff000000u;
}

// Pixels i .. i + 3 of a row of n pixels (lanes at n and beyond are read and written back
// unchanged, so the test picks values instead of branching). Pixel i's depth is computed from the
// row's start, not summed, so rounding does not drift along a row.
template <bool kTest, bool kWrite, bool kBlend>
__attribute__((always_inline)) inline void spanGroup(uint32_t* px, float* depth, int i, int n, float z0,
                                                     float dz, U4 solid, U4 alphas) {
    const F4 lane = {0.0f, 1.0f, 2.0f, 3.0f};
    const I4 laneIndex = {0, 1, 2, 3};
    const F4 z = z0 + dz * (lane + static_cast<float>(i));
    I4 inside = laneIndex < (n - i);
    U4 old;
    std::memcpy(&old, px + i, sizeof old);
    if constexpr (kTest || kWrite) {
        F4 there;
        std::memcpy(&there, depth + i, sizeof there);
        if constexpr (kTest) inside &= z > there;
        if constexpr (kWrite) {
            there = inside ? z : there;
            std::memcpy(depth + i, &there, sizeof there);
        }
    }
    U4 painted;
    if constexpr (kBlend) {
        painted = blendLanes(old, solid, alphas);
    } else {
        painted = solid;
    }
    old = inside ? painted : old;
    std::memcpy(px + i, &old, sizeof old);
}

// One row of a triangle: n pixels from `px` on, with `room` pixels (and depths) readable from
// there to the end of the buffers. Four pixels go at a time, the lanes past the row's end masked
// off, so short rows cost no scalar tail.
template <bool kTest, bool kWrite, bool kBlend>
inline void span(uint32_t* px, float* depth, int n, int room, float z0, float dz, uint32_t color,
                 uint32_t alpha) {
    const F4 lane = {0.0f, 1.0f, 2.0f, 3.0f};
    const U4 solid = {color, color, color, color};
    const U4 alphas = {alpha, alpha, alpha, alpha};
    int i = 0;
    if constexpr (!kTest && !kBlend) {
        // Every pixel of the row is painted: whole groups need no mask and no read of what is there.
        for (; i + 4 <= n; i += 4) {
            if constexpr (kWrite) {
                const F4 z = z0 + dz * (lane + static_cast<float>(i));
                std::memcpy(depth + i, &z, sizeof z);
            }
            std::memcpy(px + i, &solid, sizeof solid);
        }
    } else if constexpr (!kTest && kBlend) {
        // Every pixel is blended: whole groups need no mask (long rows of translucent panels).
        for (; i + 4 <= n; i += 4) {
            if constexpr (kWrite) {
                const F4 z = z0 + dz * (lane + static_cast<float>(i));
                std::memcpy(depth + i, &z, sizeof z);
            }
            U4 old;
            std::memcpy(&old, px + i, sizeof old);
            old = blendLanes(old, solid, alphas);
            std::memcpy(px + i, &old, sizeof old);
        }
    }
    const int vectorEnd = std::min(n, room - 3);  // a group starting below this has 4 lanes of room
    for (; i < vectorEnd; i += 4) spanGroup<kTest, kWrite, kBlend>(px, depth, i, n, z0, dz, solid, alphas);
    for (; i < n; ++i) {  // only at the very end of the buffers
        const float z = z0 + dz * static_cast<float>(i);
        if constexpr (kTest) {
            if (!(z > depth[i])) continue;
        }
        if constexpr (kWrite) depth[i] = z;
        px[i] = kBlend ? blend(px[i], color, alpha) : color;
    }
}

// The same row when it is known to hold at most 4 * kGroups pixels and to have room for that many:
// every group is done, the empty ones masked whole, so the row takes no branch on its length
// (narrow faces have rows of every length from one to a few pixels, and a loop over them
// mispredicts its end on most rows). Gives span()'s pixels and depths exactly.
template <int kGroups, bool kTest, bool kWrite, bool kBlend>
__attribute__((always_inline)) inline void shortSpan(uint32_t* px, float* depth, int n, float z0, float dz,
                                                     uint32_t color, uint32_t alpha) {
    const U4 solid = {color, color, color, color};
    const U4 alphas = {alpha, alpha, alpha, alpha};
    for (int g = 0; g < kGroups; ++g)
        spanGroup<kTest, kWrite, kBlend>(px, depth, 4 * g, n, z0, dz, solid, alphas);
}

// Everything a triangle's rows need, worked out once per triangle. The three edge functions add
// up to a constant, so their x coefficients add up to zero: at most two edges bound a row from
// the left and at most two from the right, and at most one is horizontal (two would make the
// triangle flat). A horizontal edge only cuts rows off the top or the bottom, so it narrows the
// rows instead of being tested on each. Missing bounds are ones that never bind.
struct Setup {
    FloorStepper left[2], right[2];
    int lefts = 0, rights = 0;  // the bounds that bind on each side (1 or 2)
    int64_t rowFirst = 0, rowLast = -1, colFirst = 0, colLast = -1;
    // The first row of the triangle on the whole picture: values over the face are planes from
    // there, so limiting the rows to a band changes none of them.
    int64_t planeRow = 0;
    // The snapped corners in pixels, relative to the first: for planes of values over the face.
    double px0 = 0, py0 = 0, d1x = 0, d1y = 0, d2x = 0, d2y = 0, det = 1;

    // A value given at the three corners as a plane: its value at the centre of pixel 0 of the
    // first row, and its change per pixel across and down.
    struct Plane {
        double atRowStart, dx, dy;
    };
    Plane plane(double v0, double v1, double v2) const {
        const double d1 = v1 - v0, d2 = v2 - v0;
        Plane p;
        p.dx = (d1 * d2y - d2 * d1y) / det;
        p.dy = (d2 * d1x - d1 * d2x) / det;
        p.atRowStart = v0 + p.dx * (0.5 - px0) + p.dy * (static_cast<double>(planeRow) + 0.5 - py0);
        return p;
    }
};

// Snaps the corners, puts them in one winding and finds the rows, columns and edge bounds.
// `swapped` tells that corners 1 and 2 traded places (their values must trade too). Only rows
// [rowTop, rowEnd) are walked. False when no pixel centre there can be covered.
bool prepare(const float (&fx)[3], const float (&fy)[3], int width, int height, int rowTop, int rowEnd,
             Setup& s, bool& swapped) {
    // Whole rows of the band the corners' heights cannot reach stop here, before any exact work.
    const float lowY = std::min({fy[0], fy[1], fy[2]}), highY = std::max({fy[0], fy[1], fy[2]});
    if (highY < static_cast<float>(rowTop) - 1.0f || lowY > static_cast<float>(rowEnd) + 1.0f) return false;
    int64_t x[3] = {toFixed(fx[0]), toFixed(fx[1]), toFixed(fx[2])};
    int64_t y[3] = {toFixed(fy[0]), toFixed(fy[1]), toFixed(fy[2])};
    const int64_t area = Edge(x[0], y[0], x[1], y[1]).at(x[2], y[2]);
    if (area == 0) return false;
    swapped = area < 0;
    if (swapped) {  // the other winding: the same triangle with two corners swapped
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
    }
    // Rows whose centres (iy * kSub + kSub / 2) lie within the triangle's height.
    const int64_t minY = std::min({y[0], y[1], y[2]}), maxY = std::max({y[0], y[1], y[2]});
    s.planeRow = std::max<int64_t>(0, ceilSub(minY - kSub / 2));
    s.rowFirst = std::max<int64_t>(s.planeRow, rowTop);
    s.rowLast = std::min<int64_t>({height - 1, rowEnd - 1, floorSub(maxY - kSub / 2)});
    if (s.rowFirst > s.rowLast) return false;
    // The same for columns: slivers and specks between pixel centres stop here.
    const int64_t minX = std::min({x[0], x[1], x[2]}), maxX = std::max({x[0], x[1], x[2]});
    s.colFirst = std::max<int64_t>(0, ceilSub(minX - kSub / 2));
    s.colLast = std::min<int64_t>(width - 1, floorSub(maxX - kSub / 2));
    if (s.colFirst > s.colLast) return false;

    s.d1x = static_cast<double>(x[1] - x[0]) / kSub;
    s.d1y = static_cast<double>(y[1] - y[0]) / kSub;
    s.d2x = static_cast<double>(x[2] - x[0]) / kSub;
    s.d2y = static_cast<double>(y[2] - y[0]) / kSub;
    s.det = s.d1x * s.d2y - s.d2x * s.d1y;  // non-zero: the snapped area is
    s.px0 = static_cast<double>(x[0]) / kSub;
    s.py0 = static_cast<double>(y[0]) / kSub;

    // Along a row E grows by a * kSub per pixel from its value at pixel 0's centre, and from row
    // to row that start grows by b * kSub. Each edge bounds the row's span from one side:
    // a > 0: x >= ceil((bias - start) / (a kSub)); a < 0: x <= floor((start - bias) / (-a kSub));
    // a == 0: all or nothing.
    const Edge e[3] = {Edge(x[0], y[0], x[1], y[1]), Edge(x[1], y[1], x[2], y[2]),
                       Edge(x[2], y[2], x[0], y[0])};
    for (const Edge& edge : e) {
        if (edge.a != 0) continue;
        // Horizontal: row k from the first holds E = start + k * step, inside while E >= bias,
        // which is a run of rows from the top (step < 0) or to the bottom (step > 0).
        const int64_t start = edge.b * (s.rowFirst * kSub + kSub / 2) + edge.c;
        const int64_t step = edge.b * kSub;
        if (step > 0) {
            s.rowFirst += std::max<int64_t>(0, ceilDiv(edge.bias - start, step));
        } else {
            s.rowLast = std::min(s.rowLast, s.rowFirst + floorDiv(start - edge.bias, -step));
        }
        if (s.rowFirst > s.rowLast) return false;
    }
    const int64_t firstCentre = s.rowFirst * kSub + kSub / 2;
    int leftCount = 0, rightCount = 0;
    for (const Edge& edge : e) {
        const int64_t start = edge.a * (kSub / 2) + edge.b * firstCentre + edge.c;
        const int64_t rowStep = edge.b * kSub;
        if (edge.a > 0) {
            if (leftCount < 2) s.left[leftCount++].start(edge.bias - start, edge.a * kSub, -rowStep);
        } else if (edge.a < 0) {
            if (rightCount < 2) s.right[rightCount++].start(start - edge.bias, -edge.a * kSub, rowStep);
        }
    }
    constexpr int64_t kFar = int64_t{1} << 40;  // beyond any column
    for (int i = leftCount; i < 2; ++i) s.left[i].unbounded(-kFar);
    for (int i = rightCount; i < 2; ++i) s.right[i].unbounded(kFar);
    s.lefts = std::max(1, leftCount);
    s.rights = std::max(1, rightCount);
    return true;
}

// Calls row(iy, x0, n) for each row of the triangle that covers pixels; answers the pixels covered.
// kLeft and kRight are the bounds that bind on each side.
template <int kLeft, int kRight, typename Row>
uint64_t walkRowsOf(const Setup& s, Row& row) {
    // Local copies: the row callback may read the setup, so steppers kept in it would be stored
    // and reloaded on every row instead of staying in registers.
    FloorStepper left0 = s.left[0], left1 = s.left[1], right0 = s.right[0], right1 = s.right[1];
    const int64_t colFirst = s.colFirst, colLast = s.colLast, rowLast = s.rowLast;
    uint64_t covered = 0;
    for (int64_t iy = s.rowFirst; iy <= rowLast; ++iy) {
        int64_t lo = std::max(colFirst, left0.ceil());
        int64_t hi = std::min(colLast, right0.floor());
        left0.next();
        right0.next();
        if constexpr (kLeft == 2) {
            lo = std::max(lo, left1.ceil());
            left1.next();
        }
        if constexpr (kRight == 2) {
            hi = std::min(hi, right1.floor());
            right1.next();
        }
        if (lo > hi) continue;
        const int n = static_cast<int>(hi - lo + 1);
        covered += static_cast<uint64_t>(n);
        row(iy, static_cast<int>(lo), n);
    }
    return covered;
}

template <typename Row>
uint64_t walkRows(const Setup& s, Row&& row) {
    if (s.lefts == 2) return walkRowsOf<2, 1>(s, row);
    if (s.rights == 2) return walkRowsOf<1, 2>(s, row);
    return walkRowsOf<1, 1>(s, row);
}

// Where a row's pixels and depths start, and how many of each can be read from there on.
struct RowAccess {
    uint32_t* pixels;
    int pitch;
    float* depth;  // null when the target has no depth buffer
    int width, height;

    std::ptrdiff_t pixelAt(int64_t iy, int x0) const { return static_cast<std::ptrdiff_t>(iy) * pitch + x0; }
    std::ptrdiff_t depthAt(int64_t iy, int x0) const { return static_cast<std::ptrdiff_t>(iy) * width + x0; }
    int room(int64_t iy, int x0) const {
        // Above the last row a whole further row follows in both buffers: room for any group.
        if (iy + 1 < height && width >= 3) return std::numeric_limits<int>::max() / 2;
        const std::ptrdiff_t pixelRoom =
            static_cast<std::ptrdiff_t>(pitch) * (height - 1) + width - pixelAt(iy, x0);
        if (!depth) return static_cast<int>(pixelRoom);
        const std::ptrdiff_t depthRoom = static_cast<std::ptrdiff_t>(width) * height - depthAt(iy, x0);
        return static_cast<int>(std::min(pixelRoom, depthRoom));
    }
};

// kGroups > 0: no row of the triangle is wider than 4 * kGroups pixels.
template <int kGroups, bool kTest, bool kWrite, bool kBlend>
uint64_t fillFlatOf(const Setup& s, const RowAccess& at, Setup::Plane z, uint32_t color, uint32_t alpha) {
    // Captured by value: held in registers, not reloaded after every store of pixels.
    const int64_t planeRow = s.planeRow;
    return walkRows(s, [=](int64_t iy, int x0, int n) {
        const double zRow = z.atRowStart + z.dy * static_cast<double>(iy - planeRow);
        const float zs = static_cast<float>(zRow + z.dx * static_cast<double>(x0));
        float* depth = (kTest || kWrite) ? at.depth + at.depthAt(iy, x0) : nullptr;
        uint32_t* px = at.pixels + at.pixelAt(iy, x0);
        const int room = at.room(iy, x0);
        if constexpr (kGroups > 0) {
            if (room >= 4 * kGroups) {
                shortSpan<kGroups, kTest, kWrite, kBlend>(px, depth, n, zs, static_cast<float>(z.dx), color,
                                                          alpha);
                return;
            }
        }
        span<kTest, kWrite, kBlend>(px, depth, n, room, zs, static_cast<float>(z.dx), color, alpha);
    });
}

template <bool kTest, bool kWrite, bool kBlend>
uint64_t fillFlat(const Setup& s, const RowAccess& at, Setup::Plane z, uint32_t color, uint32_t alpha) {
    if constexpr (kTest) {
        // Standing faces are mostly a few pixels wide.
        const int64_t columns = s.colLast - s.colFirst + 1;
        if (columns <= 4) return fillFlatOf<1, kTest, kWrite, kBlend>(s, at, z, color, alpha);
        if (columns <= 8) return fillFlatOf<2, kTest, kWrite, kBlend>(s, at, z, color, alpha);
    }
    return fillFlatOf<0, kTest, kWrite, kBlend>(s, at, z, color, alpha);
}

template <bool kTest, bool kWrite>
uint64_t fillAny(bool translucent, const Setup& s, const RowAccess& at, Setup::Plane z, uint32_t color,
                 uint32_t alpha) {
    return translucent ? fillFlat<kTest, kWrite, true>(s, at, z, color, alpha)
                       : fillFlat<kTest, kWrite, false>(s, at, z, color | 0xff000000u, alpha);
}

// Colours given per corner: straight (not premultiplied) channels interpolated across the face,
// each pixel blended over what is there with its own alpha.
inline U4 channelLanes(F4 v) {
    const F4 lo = {0.0f, 0.0f, 0.0f, 0.0f}, hi = {255.0f, 255.0f, 255.0f, 255.0f};
    v = v < lo ? lo : v;
    v = v > hi ? hi : v;
    // The clamped values are never negative, so the signed conversion (one instruction) truncates
    // them exactly as the unsigned one (a sequence of compares and fix-ups) would.
    return lanesAs<U4>(__builtin_convertvector(v + 0.5f, I4));
}

// How a corner-coloured span gets its alpha: per pixel from its plane; one alpha for every pixel
// (all corners alike, so the plane is flat and every pixel's alpha is exactly the corners'); or
// opaque, where blending at 255 gives the source exactly and the pixels are written without
// reading what is there.
enum class SpanAlpha { PerPixel, Uniform, Opaque };
template <SpanAlpha kAlpha>
void shadedSpan(uint32_t* px, int n, int room, const float (&c0)[4], const float (&dc)[4]) {
    const F4 lane = {0.0f, 1.0f, 2.0f, 3.0f};
    const I4 laneIndex = {0, 1, 2, 3};
    const U4 alphas = channelLanes(F4{c0[0], c0[0], c0[0], c0[0]});  // used when uniform
    int i = 0;
    const int vectorEnd = std::min(n, room - 3);
    for (; i < vectorEnd; i += 4) {
        const F4 t = lane + static_cast<float>(i);
        const U4 r = channelLanes(c0[1] + dc[1] * t);
        const U4 g = channelLanes(c0[2] + dc[2] * t);
        const U4 b = channelLanes(c0[3] + dc[3] * t);
        const U4 src = (r << 16) | (g << 8) | b;
        U4 old;
        std::memcpy(&old, px + i, sizeof old);
        if constexpr (kAlpha == SpanAlpha::Opaque) {
            const I4 inside = laneIndex < (n - i);
            old = inside ? (src | 0xff000000u) : old;
        } else if constexpr (kAlpha == SpanAlpha::Uniform) {
            const I4 inside = laneIndex < (n - i);
            old = inside ? blendLanes(old, src, alphas) : old;
        } else {
            const U4 a = channelLanes(c0[0] + dc[0] * t);
            const I4 inside = (laneIndex < (n - i)) & (a > 0u);
            const U4 painted = blendLanes(old, src, a);
            old = inside ? painted : old;
        }
        std::memcpy(px + i, &old, sizeof old);
    }
    for (; i < n; ++i) {
        const float t = static_cast<float>(i);
        auto ch = [&](int k) {
            return static_cast<uint32_t>(std::clamp(c0[k] + dc[k] * t, 0.0f, 255.0f) + 0.5f);
        };
        const uint32_t alpha = ch(0);
        if (alpha == 0) continue;
        px[i] = blend(px[i], (ch(1) << 16) | (ch(2) << 8) | ch(3), alpha);
    }
}

// Whether the n pixels of a corner-coloured row all come out as one colour, and which (ARGB; the
// alpha is left out of the comparison when the row is opaque). Each channel is worked out exactly as
// shadedSpan() does, from the same start and step, and that value only moves one way along the row
// (every step of it rounds monotonically), so the row's first and last pixels agreeing means every
// pixel between them agrees too.
bool rowIsOneColour(const float (&c0)[4], const float (&dc)[4], int n, bool opaque, uint32_t& colour) {
    const F4 start = {c0[0], c0[1], c0[2], c0[3]};
    const F4 step = {dc[0], dc[1], dc[2], dc[3]};
    const U4 first = channelLanes(start + step * 0.0f);
    const U4 last = channelLanes(start + step * static_cast<float>(n - 1));
    const bool same =
        first[1] == last[1] && first[2] == last[2] && first[3] == last[3] && (opaque || first[0] == last[0]);
    colour = (first[0] << 24) | (first[1] << 16) | (first[2] << 8) | first[3];
    return same;
}

}  // namespace

void Rasterizer::attach(uint32_t* pixels, int pitch, int width, int height) {
    // The depths keep their storage (and size) for the next begin(): resizing an emptied buffer
    // would write the whole of it once more every frame, on top of the clearing row by row.
    hasDepth_ = false;
    depthReady_.clear();
    bandReady_ = false;
    if (!pixels || width < 1 || height < 1 || pitch < width) {
        pixels_ = nullptr;
        width_ = height_ = pitch_ = 0;
        rowTop_ = rowEnd_ = 0;
        return;
    }
    pixels_ = pixels;
    pitch_ = pitch;
    covered_ = 0;
    width_ = width;
    height_ = height;
    rowTop_ = 0;
    rowEnd_ = height;
}

void Rasterizer::begin(uint32_t* pixels, int pitch, int width, int height) {
    attach(pixels, pitch, width, height);
    if (!pixels_) return;
    // Within the capacity of earlier frames of this size: no allocation. The depths themselves are
    // cleared row by row when first drawn on (rows nothing reaches are never touched).
    depth_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    depthReady_.assign(static_cast<size_t>(height), 0);
    hasDepth_ = true;
    bandReady_ = false;
}

void Rasterizer::setRows(int y0, int y1) {
    rowTop_ = std::clamp(y0, 0, height_);
    rowEnd_ = std::clamp(y1, rowTop_, height_);
    // The band's depths are made ready at once, so its triangles need not look row by row.
    bandReady_ = hasDepth_;
    if (bandReady_ && rowEnd_ > rowTop_) readyDepth(rowTop_, rowEnd_ - 1);
}

void Rasterizer::readyDepth(int64_t y0, int64_t y1) {
    for (int64_t y = y0; y <= y1; ++y) {
        uint8_t& ready = depthReady_[static_cast<size_t>(y)];
        if (ready) continue;
        float* row = depth_.data() + static_cast<std::ptrdiff_t>(y) * width_;
        std::fill(row, row + width_, 0.0f);
        ready = 1;
    }
}

void Rasterizer::fillRows(int y0, int y1, uint32_t argb) {
    if (!pixels_) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_;
        std::fill(row, row + width_, argb | 0xff000000u);
    }
}

float Rasterizer::depthAt(int x, int y) const {
    if (!pixels_ || !hasDepth_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0f;
    if (!depthReady_[static_cast<size_t>(y)]) return 0.0f;
    return depth_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

bool Rasterizer::triangle(const Vertex& va, const Vertex& vb, const Vertex& vc, uint32_t argb, Depth mode) {
    if (!pixels_) return false;
    const uint32_t alpha = argb >> 24;
    if (alpha == 0) return false;
    if (!std::isfinite(va.x + va.y + va.invZ + vb.x + vb.y + vb.invZ + vc.x + vc.y + vc.invZ)) return false;
    if (mode != Depth::Ignore && !hasDepth_) return false;  // attached without a depth buffer

    const float fx[3] = {va.x, vb.x, vc.x}, fy[3] = {va.y, vb.y, vc.y};
    Setup s;
    bool swapped = false;
    if (!prepare(fx, fy, width_, height_, rowTop_, rowEnd_, s, swapped)) return false;
    if (mode != Depth::Ignore && !bandReady_) readyDepth(s.rowFirst, s.rowLast);
    const float z1 = swapped ? vc.invZ : vb.invZ, z2 = swapped ? vb.invZ : vc.invZ;
    // Depth is neither tested nor written in Ignore: no plane of it needed.
    const Setup::Plane z = mode == Depth::Ignore ? Setup::Plane{0.0, 0.0, 0.0} : s.plane(va.invZ, z1, z2);
    const RowAccess at{pixels_, pitch_, hasDepth_ ? depth_.data() : nullptr, width_, height_};

    const bool translucent = alpha < 255;
    uint64_t covered = 0;
    switch (mode) {
        case Depth::TestAndWrite:
            covered = fillAny<true, true>(translucent, s, at, z, argb, alpha);
            break;
        case Depth::Test:
            covered = fillAny<true, false>(translucent, s, at, z, argb, alpha);
            break;
        case Depth::Write:
            covered = fillAny<false, true>(translucent, s, at, z, argb, alpha);
            break;
        case Depth::Ignore:
            covered = fillAny<false, false>(translucent, s, at, z, argb, alpha);
            break;
    }
    covered_ += covered;
    return covered > 0;
}

bool Rasterizer::shaded(float ax, float ay, uint32_t ca, float bx, float by, uint32_t cb, float cx, float cy,
                        uint32_t cc) {
    if (!pixels_) return false;
    if ((ca | cb | cc) >> 24 == 0) return false;  // wholly transparent
    if (!std::isfinite(ax + ay + bx + by + cx + cy)) return false;
    const float fx[3] = {ax, bx, cx}, fy[3] = {ay, by, cy};
    Setup s;
    bool swapped = false;
    if (!prepare(fx, fy, width_, height_, rowTop_, rowEnd_, s, swapped)) return false;
    if (swapped) std::swap(cb, cc);
    if (ca == cb && ca == cc) {
        // One colour: its planes are flat, every row is that colour (what the rows below give,
        // without working out four planes a row).
        const RowAccess at{pixels_, pitch_, nullptr, width_, height_};
        const uint32_t alpha = ca >> 24;
        const uint64_t covered = walkRows(s, [&](int64_t iy, int x0, int n) {
            uint32_t* px = at.pixels + at.pixelAt(iy, x0);
            if (alpha == 255) {
                span<false, false, false>(px, nullptr, n, at.room(iy, x0), 0.0f, 0.0f, ca, alpha);
            } else {
                span<false, false, true>(px, nullptr, n, at.room(iy, x0), 0.0f, 0.0f, ca & 0x00ffffffu,
                                         alpha);
            }
        });
        covered_ += covered;
        return covered > 0;
    }
    // Channel k of a packed colour, k = 0 alpha, 1 red, 2 green, 3 blue.
    auto chan = [](uint32_t c, int k) { return static_cast<double>((c >> (24 - 8 * k)) & 0xffu); };
    Setup::Plane planes[4];
    bool flatAcross = true;
    const double spanWidth = static_cast<double>(s.colLast - s.colFirst + 1);
    for (int k = 0; k < 4; ++k) {
        planes[k] = s.plane(chan(ca, k), chan(cb, k), chan(cc, k));
        // Less than one level over the widest row (corner colours are whole levels, so a vertical
        // gradient is never exactly flat across): one colour per row looks the same.
        if (std::fabs(planes[k].dx) * spanWidth >= 1.0) flatAcross = false;
    }
    const RowAccess at{pixels_, pitch_, nullptr, width_, height_};
    const bool opaque = (ca & cb & cc) >> 24 == 255;
    const bool uniformAlpha = ca >> 24 == cb >> 24 && ca >> 24 == cc >> 24;
    uint32_t rowColour = 0;
    uint64_t covered = walkRows(s, [&](int64_t iy, int x0, int n) {
        const double rowOffset = static_cast<double>(iy - s.planeRow);
        float c0[4], dc[4];
        for (int k = 0; k < 4; ++k) {
            c0[k] = static_cast<float>(planes[k].atRowStart + planes[k].dy * rowOffset +
                                       planes[k].dx * static_cast<double>(x0));
            dc[k] = static_cast<float>(planes[k].dx);
        }
        uint32_t* px = at.pixels + at.pixelAt(iy, x0);
        if (flatAcross) {
            auto ch = [&](int k) { return static_cast<uint32_t>(std::clamp(c0[k], 0.0f, 255.0f) + 0.5f); };
            const uint32_t alpha = ch(0);
            if (alpha == 0) return;
            const uint32_t rgb = (ch(1) << 16) | (ch(2) << 8) | ch(3);
            if (alpha == 255) {
                span<false, false, false>(px, nullptr, n, at.room(iy, x0), 0.0f, 0.0f, rgb | 0xff000000u,
                                          alpha);
            } else {
                span<false, false, true>(px, nullptr, n, at.room(iy, x0), 0.0f, 0.0f, rgb, alpha);
            }
        } else if (rowIsOneColour(c0, dc, n, opaque, rowColour)) {
            // Every pixel of the row rounds to the same colour: filled or blended as one colour,
            // which gives the bytes the per-pixel loop gives.
            const uint32_t alpha = rowColour >> 24;
            if (opaque) {
                span<false, false, false>(px, nullptr, n, at.room(iy, x0), 0.0f, 0.0f,
                                          rowColour | 0xff000000u, 255);
            } else if (alpha != 0) {
                span<false, false, true>(px, nullptr, n, at.room(iy, x0), 0.0f, 0.0f, rowColour & 0x00ffffffu,
                                         alpha);
            }
        } else if (opaque) {
            shadedSpan<SpanAlpha::Opaque>(px, n, at.room(iy, x0), c0, dc);
        } else if (uniformAlpha) {
            shadedSpan<SpanAlpha::Uniform>(px, n, at.room(iy, x0), c0, dc);
        } else {
            shadedSpan<SpanAlpha::PerPixel>(px, n, at.room(iy, x0), c0, dc);
        }
    });
    covered_ += covered;
    return covered > 0;
}

}  // namespace present

#include "present/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
// every value here stays well inside the 53 bits a double holds exactly.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = static_cast<int64_t>(static_cast<double>(a) / static_cast<double>(b));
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
int64_t ceilDiv(int64_t a, int64_t b) {
    return -floorDiv(-a, b);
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
    int64_t q = 0, r = 0, d = 1, dq = 0, dr = 0;
    void start(int64_t n, int64_t divisor, int64_t delta) {
        d = divisor;
        q = floorDiv(n, d);
        r = n - q * d;
        dq = floorDiv(delta, d);
        dr = delta - dq * d;
    }
    void next() {
        q += dq;
        r += dr;
        if (r >= d) {
            r -= d;
            ++q;
        }
    }
    int64_t floor() const { return q; }
    int64_t ceil() const { return r != 0 ? q + 1 : q; }
};

// src over dst with alpha out of 255, per channel rounded: (v + 128 + (v + 128) / 256) / 256 is
// v / 255 exactly for these ranges. Red and blue share one multiply, green has its own.
inline uint32_t blend(uint32_t dst, uint32_t src, uint32_t alpha) {
    const uint32_t inv = 255u - alpha;
    uint32_t rb = (src & 0x00ff00ffu) * alpha + (dst & 0x00ff00ffu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t g = ((src >> 8) & 0xffu) * alpha + ((dst >> 8) & 0xffu) * inv + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xffu;
    return 0xff000000u | rb | (g << 8);
}

template <bool kTest, bool kWrite, bool kBlend>
void span(uint32_t* px, float* depth, int x0, int x1, float z, float dz, uint32_t color, uint32_t alpha) {
    for (int x = x0; x <= x1; ++x, z += dz) {
        if constexpr (kTest) {
            if (!(z > depth[x])) continue;
        }
        if constexpr (kWrite) depth[x] = z;
        if constexpr (kBlend) {
            px[x] = blend(px[x], color, alpha);
        } else {
            px[x] = color;
        }
    }
}

template <bool kTest, bool kWrite>
void spanAny(bool translucent, uint32_t* px, float* depth, int x0, int x1, float z, float dz, uint32_t color,
             uint32_t alpha) {
    if (translucent) {
        span<kTest, kWrite, true>(px, depth, x0, x1, z, dz, color, alpha);
    } else {
        span<kTest, kWrite, false>(px, depth, x0, x1, z, dz, color | 0xff000000u, alpha);
    }
}

}  // namespace

void Rasterizer::begin(uint32_t* pixels, int pitch, int width, int height) {
    if (!pixels || width < 1 || height < 1 || pitch < width) {
        pixels_ = nullptr;
        width_ = height_ = pitch_ = 0;
        return;
    }
    pixels_ = pixels;
    pitch_ = pitch;
    covered_ = 0;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (width != width_ || height != height_ || depth_.size() != size) {
        depth_.assign(size, 0.0f);
    } else {
        std::fill(depth_.begin(), depth_.end(), 0.0f);
    }
    width_ = width;
    height_ = height;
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
    if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0f;
    return depth_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

bool Rasterizer::triangle(const Vertex& va, const Vertex& vb, const Vertex& vc, uint32_t argb, Depth mode) {
    if (!pixels_) return false;
    const uint32_t alpha = argb >> 24;
    if (alpha == 0) return false;
    if (!std::isfinite(va.x + va.y + va.invZ + vb.x + vb.y + vb.invZ + vc.x + vc.y + vc.invZ)) return false;

    int64_t x[3] = {toFixed(va.x), toFixed(vb.x), toFixed(vc.x)};
    int64_t y[3] = {toFixed(va.y), toFixed(vb.y), toFixed(vc.y)};
    float z[3] = {va.invZ, vb.invZ, vc.invZ};
    int64_t area = Edge(x[0], y[0], x[1], y[1]).at(x[2], y[2]);
    if (area == 0) return false;
    if (area < 0) {  // the other winding: the same triangle with two corners swapped
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
        std::swap(z[1], z[2]);
    }
    const Edge e[3] = {Edge(x[0], y[0], x[1], y[1]), Edge(x[1], y[1], x[2], y[2]),
                       Edge(x[2], y[2], x[0], y[0])};

    // Rows whose centres (iy * kSub + kSub / 2) lie within the triangle's height.
    const int64_t minY = std::min({y[0], y[1], y[2]}), maxY = std::max({y[0], y[1], y[2]});
    const int64_t rowFirst = std::max<int64_t>(0, ceilDiv(minY - kSub / 2, kSub));
    const int64_t rowLast = std::min<int64_t>(height_ - 1, floorDiv(maxY - kSub / 2, kSub));
    if (rowFirst > rowLast) return false;
    // The same for columns: slivers and specks between pixel centres stop here.
    const int64_t minX = std::min({x[0], x[1], x[2]}), maxX = std::max({x[0], x[1], x[2]});
    const int64_t colFirst = std::max<int64_t>(0, ceilDiv(minX - kSub / 2, kSub));
    const int64_t colLast = std::min<int64_t>(width_ - 1, floorDiv(maxX - kSub / 2, kSub));
    if (colFirst > colLast) return false;

    // The depth plane 1/z = z0 + dzdx (px - px0) + dzdy (py - py0) over the snapped corners, in pixels.
    const double d1x = static_cast<double>(x[1] - x[0]) / kSub, d1y = static_cast<double>(y[1] - y[0]) / kSub;
    const double d2x = static_cast<double>(x[2] - x[0]) / kSub, d2y = static_cast<double>(y[2] - y[0]) / kSub;
    const double d1z = static_cast<double>(z[1]) - z[0], d2z = static_cast<double>(z[2]) - z[0];
    const double det = d1x * d2y - d2x * d1y;  // non-zero: the snapped area is
    const double dzdx = (d1z * d2y - d2z * d1y) / det;
    const double dzdy = (d2z * d1x - d1z * d2x) / det;
    const double px0 = static_cast<double>(x[0]) / kSub, py0 = static_cast<double>(y[0]) / kSub;

    const bool translucent = alpha < 255;
    // Along a row E grows by a * kSub per pixel from its value at pixel 0's centre, and from row
    // to row that start grows by b * kSub. Each edge bounds the row's span from one side:
    // a > 0: x >= ceil((bias - start) / (a kSub)); a < 0: x <= floor((start - bias) / (-a kSub));
    // a == 0: all or nothing.
    FloorStepper left[3], right[3];
    int leftCount = 0, rightCount = 0;
    int64_t flatStart[3] = {0, 0, 0}, flatStep[3] = {0, 0, 0}, flatBias[3] = {0, 0, 0};
    int flatCount = 0;
    const int64_t firstCentre = rowFirst * kSub + kSub / 2;
    for (const Edge& edge : e) {
        const int64_t start = edge.a * (kSub / 2) + edge.b * firstCentre + edge.c;
        const int64_t rowStep = edge.b * kSub;
        if (edge.a > 0) {
            left[leftCount++].start(edge.bias - start, edge.a * kSub, -rowStep);
        } else if (edge.a < 0) {
            right[rightCount++].start(start - edge.bias, -edge.a * kSub, rowStep);
        } else {
            flatStart[flatCount] = start;
            flatStep[flatCount] = rowStep;
            flatBias[flatCount++] = edge.bias;
        }
    }
    bool any = false;
    // 1/z at the centre of pixel 0 of the first row, then per row.
    double zRow = z[0] + dzdx * (0.5 - px0) + dzdy * (static_cast<double>(rowFirst) + 0.5 - py0);
    for (int64_t iy = rowFirst; iy <= rowLast; ++iy, zRow += dzdy) {
        int64_t lo = colFirst, hi = colLast;
        for (int i = 0; i < leftCount; ++i) {
            lo = std::max(lo, left[i].ceil());
            left[i].next();
        }
        for (int i = 0; i < rightCount; ++i) {
            hi = std::min(hi, right[i].floor());
            right[i].next();
        }
        for (int i = 0; i < flatCount; ++i) {
            if (flatStart[i] < flatBias[i]) hi = -1;
            flatStart[i] += flatStep[i];
        }
        if (lo > hi) continue;
        any = true;
        covered_ += static_cast<uint64_t>(hi - lo + 1);
        const int x0 = static_cast<int>(lo), x1 = static_cast<int>(hi);
        const double zStart = zRow + dzdx * static_cast<double>(x0);
        uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(iy) * pitch_;
        float* drow = depth_.data() + static_cast<std::ptrdiff_t>(iy) * width_;
        const float zs = static_cast<float>(zStart), dz = static_cast<float>(dzdx);
        switch (mode) {
            case Depth::TestAndWrite:
                spanAny<true, true>(translucent, row, drow, x0, x1, zs, dz, argb, alpha);
                break;
            case Depth::Test:
                spanAny<true, false>(translucent, row, drow, x0, x1, zs, dz, argb, alpha);
                break;
            case Depth::Write:
                spanAny<false, true>(translucent, row, drow, x0, x1, zs, dz, argb, alpha);
                break;
            case Depth::Ignore:
                spanAny<false, false>(translucent, row, drow, x0, x1, zs, dz, argb, alpha);
                break;
        }
    }
    return any;
}

}  // namespace present

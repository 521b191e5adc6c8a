#pragma once
// Our own triangle filler for the arena: flat-coloured triangles written straight into 32-bit
// ARGB pixels with a per-pixel depth buffer (1/z, larger is nearer), so nearer faces cover
// farther ones exactly, with no sorting. Pixel centres are sampled with the top-left fill rule
// on a 1/16-pixel grid: triangles that share an edge neither overlap nor leave gaps. Vertices far
// off the screen are fine; only the pixels on the screen are visited. Drawing can be limited to a
// band of rows, so a caller can draw a picture band by band while its pixels and depths stay in
// the cache; depth rows are cleared when their band is set or, drawing without bands, when first
// drawn on. Nothing is allocated once the depth buffer has the screen's size.

#include <cstdint>
#include <vector>

namespace present {

class Rasterizer {
public:
    // A screen vertex: pixels (origin top-left, y down) and 1 / view depth.
    struct Vertex {
        float x, y, invZ;
    };
    // How a triangle meets the depth buffer.
    enum class Depth : uint8_t {
        TestAndWrite,  // drawn where nearer than what is there, and becomes what is there
        Test,          // drawn where nearer, leaves the depth as it was (translucent faces)
        Write,         // always drawn and sets the depth (the ground, in painter's order)
        Ignore         // always drawn, depth untouched (ground shadows)
    };

    // Points at the pixels to draw into (`pitch` in pixels, at least `width`) and clears the depth
    // buffer to "infinitely far". A null target or a size below 1 draws nothing until the next begin.
    void begin(uint32_t* pixels, int pitch, int width, int height);
    // Points at the pixels without a depth buffer (2D drawing: only Depth::Ignore and shaded()
    // draw; the other modes draw nothing).
    void attach(uint32_t* pixels, int pitch, int width, int height);
    // Limits triangles to rows [y0, y1) (clamped to the picture) until the next begin, attach or
    // setRows, and readies the band's depths; the same triangle drawn band by band gives exactly
    // the pixels and depths it gives at once. fillRows is not limited.
    void setRows(int y0, int y1);
    // Fills rows [y0, y1) with one colour (the sky's bands); depth is untouched.
    void fillRows(int y0, int y1, uint32_t argb);
    // Draws one triangle of either winding; colours with alpha below 255 blend over what is there.
    // Returns whether any pixel was covered.
    bool triangle(const Vertex& a, const Vertex& b, const Vertex& c, uint32_t argb, Depth depth);
    // A 2D triangle with a colour at each corner (ARGB, straight alpha), interpolated across it and
    // blended over what is there; depth is untouched. Returns whether any pixel was covered.
    bool shaded(float ax, float ay, uint32_t ca, float bx, float by, uint32_t cb, float cx, float cy,
                uint32_t cc);

    // Pixels covered by triangles since begin() (each layer counts: the overdraw).
    uint64_t covered() const { return covered_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The depth (1/z) stored at a pixel; 0 where nothing was drawn (or out of range).
    float depthAt(int x, int y) const;
    // Packs 8-bit channels into an ARGB pixel.
    static uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
    }

private:
    // Clears the depths of rows [y0, y1] not yet cleared since begin().
    void readyDepth(int64_t y0, int64_t y1);

    uint32_t* pixels_ = nullptr;
    int pitch_ = 0;
    uint64_t covered_ = 0;
    int width_ = 0;
    int height_ = 0;
    int rowTop_ = 0;  // the band triangles are limited to
    int rowEnd_ = 0;
    bool bandReady_ = false;  // the band's depths were readied by setRows()
    bool hasDepth_ = false;   // begun with a depth buffer (not attached without one)
    std::vector<float> depth_;
    // Per row: whether its depths were cleared since begin() (clearing waits for the first use).
    std::vector<uint8_t> depthReady_;
};

}  // namespace present

// Our triangle filler: shared edges are filled exactly once (top-left rule), the nearer face wins
// whatever the drawing order, the depth modes keep or leave the depth, translucent colours blend,
// and triangles far off the screen or degenerate are handled without touching stray memory.

#include "present/Rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <vector>

namespace {

using present::Rasterizer;
using Depth = Rasterizer::Depth;

class RasterizerTest : public ::testing::Test {
protected:
    static constexpr int kW = 64, kH = 48, kPitch = 80;  // a pitch wider than the picture, like a surface's
    static constexpr uint32_t kGuard = 0xdeadbeefu;

    void SetUp() override {
        pixels.assign(static_cast<size_t>(kPitch) * kH, kGuard);
        r.begin(pixels.data(), kPitch, kW, kH);
        r.fillRows(0, kH, kBlack);
    }
    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * kPitch + static_cast<size_t>(x)];
    }
    // Pixels of the picture holding `colour`.
    int count(uint32_t colour) const {
        int n = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) n += at(x, y) == colour ? 1 : 0;
        }
        return n;
    }
    // The padding right of each row is never written.
    bool paddingUntouched() const {
        for (int y = 0; y < kH; ++y) {
            for (int x = kW; x < kPitch; ++x) {
                if (at(x, y) != kGuard) return false;
            }
        }
        return true;
    }

    static constexpr uint32_t kBlack = 0xff000000u;
    static constexpr uint32_t kRed = 0xffff0000u;
    static constexpr uint32_t kBlue = 0xff0000ffu;
    std::vector<uint32_t> pixels;
    Rasterizer r;
};

TEST_F(RasterizerTest, TrianglesSharingEdgesCoverEachPixelOnce) {
    // A fan of triangles around an off-grid centre with corners on and between pixel centres,
    // each drawn alone and tallied per pixel: no pixel is claimed twice and none inside is missed.
    std::vector<int> hits(static_cast<size_t>(kW) * kH, 0);
    const Rasterizer::Vertex c{20.5f, 20.5f, 1};
    const Rasterizer::Vertex ring[] = {{4, 4, 1},   {20.5f, 2, 1},  {40, 4, 1}, {42, 20.5f, 1},
                                       {40, 40, 1}, {20.5f, 42, 1}, {4, 40, 1}, {2.25f, 20.5f, 1}};
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        r.fillRows(0, kH, kBlack);
        r.triangle(c, ring[i], ring[(i + 1) % n], kRed, Depth::Ignore);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) hits[static_cast<size_t>(y) * kW + x] += at(x, y) == kRed ? 1 : 0;
        }
    }
    int once = 0, twice = 0;
    for (int h : hits) {
        once += h == 1 ? 1 : 0;
        twice += h > 1 ? 1 : 0;
    }
    EXPECT_EQ(twice, 0) << "no pixel belongs to two triangles";
    EXPECT_GT(once, 1200) << "the octagon is filled";
    // The inside of the fan has no holes along the shared edges.
    for (int y = 8; y < 36; ++y) {
        for (int x = 8; x < 36; ++x) EXPECT_EQ(hits[static_cast<size_t>(y) * kW + x], 1) << x << "," << y;
    }
    EXPECT_TRUE(paddingUntouched());
}

TEST_F(RasterizerTest, ASquareOfTwoTrianglesFillsExactlyItsPixelsInEitherWinding) {
    // Corners on pixel borders: the 10 x 6 pixels inside, no more (the right and bottom edges'
    // centres belong to the neighbours).
    r.triangle({10, 10, 1}, {20, 10, 1}, {20, 16, 1}, kRed, Depth::Ignore);
    r.triangle({10, 10, 1}, {10, 16, 1}, {20, 16, 1}, kRed, Depth::Ignore);  // the other winding
    EXPECT_EQ(count(kRed), 60);
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(19, 15), kRed);
    EXPECT_EQ(at(20, 12), kBlack);
    EXPECT_EQ(at(12, 16), kBlack);
}

struct OrderCase {
    const char* name;
    bool redFirst;
};
// Names the case in test listings.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}
class DepthOrder : public RasterizerTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DepthOrder, TheNearerFaceWinsAndCrossingFacesSplitWhereTheyMeet) {
    // Two faces crossing: red goes from near on the left to far on the right, blue the other way.
    auto red = [&] {
        r.triangle({0, 0, 1.0f}, {64, 0, 0.1f}, {0, 48, 1.0f}, kRed, Depth::TestAndWrite);
        r.triangle({64, 0, 0.1f}, {64, 48, 0.1f}, {0, 48, 1.0f}, kRed, Depth::TestAndWrite);
    };
    auto blue = [&] {
        r.triangle({0, 0, 0.1f}, {64, 0, 1.0f}, {0, 48, 0.1f}, kBlue, Depth::TestAndWrite);
        r.triangle({64, 0, 1.0f}, {64, 48, 1.0f}, {0, 48, 0.1f}, kBlue, Depth::TestAndWrite);
    };
    if (GetParam().redFirst) {
        red();
        blue();
    } else {
        blue();
        red();
    }
    EXPECT_EQ(at(5, 24), kRed) << "red is nearer on the left";
    EXPECT_EQ(at(58, 24), kBlue) << "blue is nearer on the right";
    EXPECT_EQ(count(kRed), count(kBlue)) << "they meet in the middle";
    EXPECT_NEAR(r.depthAt(5, 24), 1.0f - (5.5f / 64.0f) * 0.9f, 1e-3f)
        << "depth is 1/z interpolated across the face";
}

INSTANTIATE_TEST_SUITE_P(Orders, DepthOrder,
                         ::testing::Values(OrderCase{"RedFirst", true}, OrderCase{"BlueFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
    const char* name;
    Depth mode;
    bool drawnBehind;   // drawn where something nearer is already
    bool depthChanged;  // the depth buffer takes the new face's depth
};
// Names the case in test listings.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}
class DepthModes : public RasterizerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DepthModes, EachModeTestsAndWritesAsNamed) {
    const ModeCase& c = GetParam();
    // A near red face on the left half, then a far blue face over everything.
    r.triangle({0, 0, 0.5f}, {32, 0, 0.5f}, {0, 48, 0.5f}, kRed, Depth::TestAndWrite);
    r.triangle({32, 0, 0.5f}, {32, 48, 0.5f}, {0, 48, 0.5f}, kRed, Depth::TestAndWrite);
    r.triangle({-10, -10, 0.2f}, {200, -10, 0.2f}, {-10, 200, 0.2f}, kBlue, c.mode);
    EXPECT_EQ(at(50, 10), kBlue) << "where nothing was, the face is drawn";
    EXPECT_EQ(at(10, 10), c.drawnBehind ? kBlue : kRed);
    const bool writes = c.mode == Depth::TestAndWrite || c.mode == Depth::Write;
    EXPECT_NEAR(r.depthAt(50, 10), writes ? 0.2f : 0.0f, 1e-4f);
    EXPECT_NEAR(r.depthAt(10, 10), c.depthChanged ? 0.2f : 0.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, DepthModes,
                         ::testing::Values(ModeCase{"TestAndWrite", Depth::TestAndWrite, false, false},
                                           ModeCase{"Test", Depth::Test, false, false},
                                           ModeCase{"Write", Depth::Write, true, true},
                                           ModeCase{"Ignore", Depth::Ignore, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RasterizerTest, TranslucentColoursBlendOverWhatIsThere) {
    r.fillRows(0, kH, 0xff0000ffu);                                             // blue
    r.triangle({0, 0, 1}, {64, 0, 1}, {0, 48, 1}, 0x80ff0000u, Depth::Ignore);  // half red
    uint32_t p = at(2, 2);
    EXPECT_EQ(p >> 24, 0xffu) << "the picture stays opaque";
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xff), 128, 1);
    EXPECT_NEAR(static_cast<int>(p & 0xff), 127, 1);
    EXPECT_FALSE(r.triangle({0, 0, 1}, {64, 0, 1}, {0, 48, 1}, 0x00ff0000u, Depth::Ignore))
        << "fully clear draws nothing";
}

// The exact over-blend of one channel: (src a + dst (255 - a)) / 255, rounded to the nearest level.
uint32_t blendChannel(uint32_t dst, uint32_t src, uint32_t a) {
    return (2 * (src * a + dst * (255 - a)) + 255) / 510;
}

TEST(RasterizerBlend, TranslucentFacesBlendEveryLevelExactly) {
    // Pixels of many levels under faces of several colours and alphas, in a buffer with room to
    // spare (groups of four) and in a tight one whose last pixels go one by one.
    for (const int pitchExtra : {8, 0}) {
        const int w = 61, h = 45, pitch = w + pitchExtra;
        for (const uint32_t alpha : {1u, 2u, 70u, 127u, 128u, 200u, 254u}) {
            for (const uint32_t rgb : {0x000000u, 0xffffffu, 0x13579bu, 0xfedcbau}) {
                std::vector<uint32_t> px(static_cast<size_t>(pitch) * h);
                for (size_t i = 0; i < px.size(); ++i) {
                    px[i] = 0xff000000u | ((i % 256) << 16) | (((i * 7) % 256) << 8) | ((i * 13 + 5) % 256);
                }
                const std::vector<uint32_t> under = px;
                Rasterizer r;
                r.begin(px.data(), pitch, w, h);
                ASSERT_TRUE(r.triangle({-200, -200, 1}, {900, -200, 1}, {-200, 900, 1}, (alpha << 24) | rgb,
                                       Depth::Ignore));
                int wrong = 0;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const size_t i = static_cast<size_t>(y) * pitch + static_cast<size_t>(x);
                        uint32_t want = 0xff000000u;
                        for (int shift : {16, 8, 0}) {
                            want |= blendChannel((under[i] >> shift) & 0xffu, (rgb >> shift) & 0xffu, alpha)
                                    << shift;
                        }
                        wrong += px[i] == want ? 0 : 1;
                    }
                }
                EXPECT_EQ(wrong, 0) << "alpha " << alpha << ", colour " << std::hex << rgb << ", pitch "
                                    << std::dec << pitch;
            }
        }
    }
}

TEST(RasterizerBlend, ColoursWithAlphaPerCornerBlendEachPixelByItsOwnAlpha) {
    // White over black from clear on the left to opaque 16 pixels on: each pixel's red is then the
    // alpha it was blended with, which climbs 16 levels a pixel from the left.
    const int w = 16, h = 4;
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xff000000u);
    Rasterizer r;
    r.attach(px.data(), w, w, h);
    r.shaded(0, 0, 0x00ffffffu, 16, 0, 0xffffffffu, 16, 4, 0xffffffffu);
    r.shaded(0, 0, 0x00ffffffu, 16, 4, 0xffffffffu, 0, 4, 0x00ffffffu);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = px[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
            const double want = 255.0 * (x + 0.5) / 16.0;
            EXPECT_NEAR(static_cast<double>((p >> 16) & 0xffu), want, 1.0) << x << "," << y;
            EXPECT_EQ((p >> 16) & 0xffu, p & 0xffu) << "a grey";
        }
    }
}

struct BandShape {
    Rasterizer::Vertex a, b, c;
    uint32_t argb;
    Depth mode;
};

TEST(RasterizerBands, DrawingBandByBandGivesThePixelsAndDepthsOfOneGo) {
    // Faces of every kind: flat tops and bottoms on and between pixel centres, slivers, faces
    // larger than the picture, translucent ones over others, in every depth mode.
    const BandShape shapes[] = {
        {{-30, -20, 0.1f}, {120, -20, 0.1f}, {-30, 90, 0.1f}, 0xff336699u, Depth::Write},
        {{120, -20, 0.2f}, {120, 90, 0.3f}, {-30, 90, 0.1f}, 0xff446622u, Depth::Write},
        {{5, 7.5f, 0.5f}, {40, 7.5f, 0.6f}, {20, 30.5f, 0.4f}, 0xffff0000u, Depth::TestAndWrite},
        {{10, 3.2f, 0.7f}, {50, 40.9f, 0.2f}, {11, 41.5f, 0.9f}, 0xff00ff00u, Depth::TestAndWrite},
        {{3, 16, 0.45f}, {60, 16, 0.45f}, {30, 33, 0.55f}, 0x800000ffu, Depth::Test},
        {{0, 20, 1}, {63, 21, 1}, {1, 22.7f, 1}, 0xffffff00u, Depth::TestAndWrite},
        {{12, 8, 0.3f}, {30, 40, 0.3f}, {2, 40, 0.3f}, 0x46102010u, Depth::Ignore},
        {{33.3f, 0.5f, 0.8f}, {63.9f, 15.5f, 0.8f}, {33.3f, 47.5f, 0.8f}, 0xc0c0c0c0u, Depth::Test},
    };
    const int w = 64, h = 48;
    auto draw = [&](int bandRows, std::vector<uint32_t>& px, std::vector<float>& depth) {
        px.assign(static_cast<size_t>(w) * h, 0xff000000u);
        Rasterizer r;
        r.begin(px.data(), w, w, h);
        for (int y0 = 0; y0 < h; y0 += bandRows) {
            r.setRows(y0, y0 + bandRows);
            for (const BandShape& t : shapes) r.triangle(t.a, t.b, t.c, t.argb, t.mode);
        }
        depth.clear();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) depth.push_back(r.depthAt(x, y));
        }
        return r.covered();
    };
    std::vector<uint32_t> whole, banded;
    std::vector<float> wholeDepth, bandedDepth;
    const uint64_t covered = draw(h, whole, wholeDepth);
    for (int bandRows : {1, 5, 16, 47}) {
        EXPECT_EQ(draw(bandRows, banded, bandedDepth), covered) << bandRows << " rows a band";
        EXPECT_EQ(banded, whole) << bandRows << " rows a band";
        EXPECT_EQ(bandedDepth, wholeDepth) << bandRows << " rows a band";
    }
    EXPECT_GT(covered, static_cast<uint64_t>(w * h)) << "the faces overlap";
}

TEST_F(RasterizerTest, HugeDegenerateAndNonNumberTrianglesAreSafe) {
    EXPECT_TRUE(r.triangle({-1e9f, -1e9f, 1}, {1e9f, -1e9f, 1}, {0, 1e9f, 1}, kRed, Depth::Ignore));
    EXPECT_EQ(count(kRed), kW * kH) << "a triangle far larger than the screen covers it all";
    EXPECT_TRUE(paddingUntouched()) << "rows are clipped to the picture";
    r.fillRows(0, kH, kBlack);
    EXPECT_FALSE(r.triangle({5, 5, 1}, {10, 10, 1}, {15, 15, 1}, kRed, Depth::Ignore))
        << "a line has no area";
    EXPECT_FALSE(r.triangle({5, 5, 1}, {5.01f, 5, 1}, {5, 5.01f, 1}, kRed, Depth::Ignore))
        << "a speck between centres";
    EXPECT_FALSE(r.triangle({5, 5, NAN}, {30, 5, 1}, {5, 30, 1}, kRed, Depth::Ignore));
    EXPECT_FALSE(r.triangle({5, 5, 1}, {INFINITY, 5, 1}, {5, 30, 1}, kRed, Depth::Ignore));
    EXPECT_FALSE(r.triangle({100, 100, 1}, {200, 100, 1}, {100, 200, 1}, kRed, Depth::Ignore))
        << "off the screen";
    EXPECT_EQ(count(kRed), 0);

    Rasterizer idle;
    EXPECT_FALSE(idle.triangle({0, 0, 1}, {10, 0, 1}, {0, 10, 1}, kRed, Depth::Ignore))
        << "no target, nothing drawn";
    idle.fillRows(0, 10, kRed);
    EXPECT_EQ(idle.depthAt(0, 0), 0.0f);
}

TEST_F(RasterizerTest, BeginClearsTheDepthAndCountsCoverage) {
    r.triangle({0, 0, 0.5f}, {64, 0, 0.5f}, {0, 48, 0.5f}, kRed, Depth::TestAndWrite);
    EXPECT_GT(r.covered(), 0u);
    r.begin(pixels.data(), kPitch, kW, kH);
    EXPECT_EQ(r.covered(), 0u);
    EXPECT_EQ(r.depthAt(1, 1), 0.0f) << "a new frame starts infinitely far";
    EXPECT_TRUE(r.triangle({0, 0, 0.1f}, {64, 0, 0.1f}, {0, 48, 0.1f}, kBlue, Depth::TestAndWrite))
        << "a far face draws over last frame's pixels";
    EXPECT_EQ(at(1, 1), kBlue);
}

TEST_F(RasterizerTest, DrawingWithoutDepthBetweenFramesLeavesTheNextFrameFar) {
    // A frame's near face, then 2D drawing on the same pixels (no depth: depth modes draw nothing),
    // then a new frame, drawn at once and band by band: last frame's depths never show through.
    for (const bool bands : {false, true}) {
        r.begin(pixels.data(), kPitch, kW, kH);
        ASSERT_TRUE(r.triangle({0, 0, 0.9f}, {64, 0, 0.9f}, {0, 48, 0.9f}, kRed, Depth::TestAndWrite));
        r.attach(pixels.data(), kPitch, kW, kH);
        EXPECT_FALSE(r.triangle({0, 0, 0.9f}, {64, 0, 0.9f}, {0, 48, 0.9f}, kBlue, Depth::TestAndWrite))
            << "attached without a depth buffer";
        EXPECT_EQ(r.depthAt(1, 1), 0.0f);
        r.begin(pixels.data(), kPitch, kW, kH);
        EXPECT_EQ(r.depthAt(1, 1), 0.0f);
        if (bands) r.setRows(0, kH / 2);
        EXPECT_TRUE(r.triangle({0, 0, 0.1f}, {64, 0, 0.1f}, {0, 48, 0.1f}, kBlue, Depth::TestAndWrite))
            << (bands ? "band by band" : "at once");
        EXPECT_EQ(at(1, 1), kBlue) << (bands ? "band by band" : "at once");
        EXPECT_FLOAT_EQ(r.depthAt(1, 1), 0.1f);
    }
}

TEST_F(RasterizerTest, CornerColoursAreInterpolatedAcrossTheFace) {
    // A square of two triangles, black on the left corners and white on the right: each pixel's
    // grey follows its centre's distance across; top to bottom nothing changes.
    const uint32_t k0 = 0xff000000u, k1 = 0xffffffffu;
    r.shaded(0, 0, k0, 64, 0, k1, 64, 48, k1);
    r.shaded(0, 0, k0, 64, 48, k1, 0, 48, k0);
    for (int x : {0, 7, 31, 32, 50, 63}) {
        const int want = static_cast<int>((static_cast<float>(x) + 0.5f) / 64.0f * 255.0f + 0.5f);
        for (int y : {0, 20, 47}) {
            const uint32_t p = at(x, y);
            EXPECT_NEAR(static_cast<int>((p >> 16) & 0xff), want, 1) << x << "," << y;
            EXPECT_EQ((p >> 16) & 0xff, p & 0xff) << "a grey";
        }
    }
    // A vertical gradient from opaque red to clear: rows blend over the black by their alpha.
    r.fillRows(0, kH, kBlack);
    r.shaded(0, 0, 0xffff0000u, 64, 0, 0xffff0000u, 64, 48, 0x00ff0000u);
    r.shaded(0, 0, 0xffff0000u, 64, 48, 0x00ff0000u, 0, 48, 0x00ff0000u);
    const int top = static_cast<int>((at(10, 0) >> 16) & 0xff),
              mid = static_cast<int>((at(10, 24) >> 16) & 0xff);
    EXPECT_GE(top, 248);
    EXPECT_NEAR(mid, 125, 3);
    EXPECT_EQ(at(10, 24), at(60, 24)) << "one colour along a row";
    EXPECT_TRUE(paddingUntouched());
    EXPECT_FALSE(r.shaded(0, 0, 0x00ffffffu, 64, 0, 0x00ffffffu, 0, 48, 0x00ffffffu)) << "wholly clear";
    EXPECT_FALSE(r.shaded(0, 0, kRed, NAN, 0, kRed, 0, 48, kRed));
}

TEST(RasterizerBlend, OpaqueCornerColoursReplaceWhatIsThereOnExactlyTheCoveredPixels) {
    // A fan of opaque gradients across and down (rows of odd lengths, group tails) drawn over two
    // backgrounds: every covered pixel comes out the same over both, and no other pixel changes.
    constexpr int kW = 37, kH = 29;
    const uint32_t backgrounds[] = {0x12345678u, 0xfffefdfcu};
    std::vector<uint32_t> pictures[2];
    uint64_t covered[2] = {};
    for (int k = 0; k < 2; ++k) {
        std::vector<uint32_t>& px = pictures[k];
        px.assign(static_cast<size_t>(kW) * kH, backgrounds[k]);
        Rasterizer r;
        r.attach(px.data(), kW, kW, kH);
        EXPECT_TRUE(r.shaded(18.3f, 14.1f, 0xff102030u, 0.4f, 0.2f, 0xffe0c0a0u, 36.6f, 3.7f, 0xff20f040u));
        EXPECT_TRUE(r.shaded(18.3f, 14.1f, 0xff102030u, 36.6f, 3.7f, 0xff20f040u, 30.2f, 28.9f, 0xffff00ffu));
        EXPECT_TRUE(r.shaded(18.3f, 14.1f, 0xff102030u, 30.2f, 28.9f, 0xffff00ffu, 1.1f, 25.5f, 0xff808080u));
        covered[k] = r.covered();
    }
    ASSERT_EQ(covered[0], covered[1]);
    uint64_t changed = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) {
        const bool painted = pictures[0][i] != backgrounds[0];
        EXPECT_EQ(painted, pictures[1][i] != backgrounds[1]) << "pixel " << i;
        if (!painted) continue;
        ++changed;
        EXPECT_EQ(pictures[0][i], pictures[1][i]) << "pixel " << i << " shows what was under it";
        EXPECT_EQ(pictures[0][i] >> 24, 0xffu) << "pixel " << i;
    }
    EXPECT_EQ(changed, covered[0]) << "each covered pixel is painted once, no other";
    EXPECT_GT(changed, 300u);
}

TEST(RasterizerBlend, AGradientWithOneAlphaBlendsItsOpaqueColoursByThatAlpha) {
    // The same corner colours at one alpha below 255 give, at each pixel, the opaque gradient's
    // colour blended over what was there by that alpha (rounded per channel).
    constexpr int kW = 35, kH = 27;
    const float xs[3] = {1.3f, 34.2f, 12.8f}, ys[3] = {0.6f, 9.4f, 26.7f};
    const uint32_t rgb[3] = {0x10e040u, 0xf02080u, 0x4060ffu};
    for (const uint32_t alpha : {1u, 77u, 254u}) {
        std::vector<uint32_t> opaque(static_cast<size_t>(kW) * kH, 0xff000000u), blended;
        for (size_t i = 0; i < opaque.size(); ++i)
            opaque[i] = 0xff000000u | static_cast<uint32_t>(i * 40503u);
        const std::vector<uint32_t> under = opaque;
        blended = opaque;
        Rasterizer a, b;
        a.attach(opaque.data(), kW, kW, kH);
        b.attach(blended.data(), kW, kW, kH);
        a.shaded(xs[0], ys[0], rgb[0] | 0xff000000u, xs[1], ys[1], rgb[1] | 0xff000000u, xs[2], ys[2],
                 rgb[2] | 0xff000000u);
        const uint32_t al = alpha << 24;
        EXPECT_TRUE(
            b.shaded(xs[0], ys[0], rgb[0] | al, xs[1], ys[1], rgb[1] | al, xs[2], ys[2], rgb[2] | al));
        EXPECT_EQ(a.covered(), b.covered());
        int painted = 0;
        for (size_t i = 0; i < under.size(); ++i) {
            if (opaque[i] == under[i]) {
                EXPECT_EQ(blended[i], under[i]) << "pixel " << i << " is not covered";
                continue;
            }
            ++painted;
            uint32_t want = 0xff000000u;
            for (int shift : {0, 8, 16}) {
                const uint32_t s = (opaque[i] >> shift) & 0xffu, d = (under[i] >> shift) & 0xffu;
                const uint32_t v = s * alpha + d * (255u - alpha);
                want |= ((v * 2u + 255u) / 510u) << shift;  // v / 255 rounded to the nearest
            }
            EXPECT_EQ(blended[i], want) << "pixel " << i << " alpha " << alpha;
        }
        EXPECT_GT(painted, 200);
    }
}

TEST(RasterizerBlend, AShallowGradientAcrossKeepsEveryStepOfLevelWithinEachRow) {
    // Two levels of change over a 64-pixel row, from the left to the right: most rows' neighbours
    // share a colour, but each row must still climb from its first level to its last and never fall
    // back. Opaque, at one alpha, and with the alpha itself climbing (white over black, so the red
    // shows the alpha).
    struct Case {
        const char* name;
        uint32_t left, right;
    };
    const Case cases[] = {
        {"opaque", 0xff640000u, 0xff660000u},
        {"one alpha", 0xfe640000u, 0xfe660000u},
        {"alpha per pixel", 0x64ffffffu, 0x66ffffffu},
    };
    constexpr int kW = 64, kH = 9;
    for (const Case& c : cases) {
        std::vector<uint32_t> px(static_cast<size_t>(kW) * kH, 0xff000000u);
        Rasterizer r;
        r.attach(px.data(), kW, kW, kH);
        EXPECT_TRUE(r.shaded(0, 0, c.left, 64, 0, c.right, 64, 9, c.right));
        EXPECT_TRUE(r.shaded(0, 0, c.left, 64, 9, c.right, 0, 9, c.left));
        for (int y = 0; y < kH; ++y) {
            auto red = [&](int x) {
                return (px[static_cast<size_t>(y) * kW + static_cast<size_t>(x)] >> 16) & 0xffu;
            };
            for (int x = 1; x < kW; ++x) EXPECT_LE(red(x - 1), red(x)) << c.name << " at " << x << "," << y;
            EXPECT_EQ(red(kW - 1), red(0) + 2) << c.name << " row " << y;
        }
    }
}

TEST(RasterizerBlend, OneColourAtEveryCornerPaintsAsAFlatTriangleOfThatColour) {
    // Corner colours all alike (opaque and translucent) give the pixels of the flat triangle.
    constexpr int kW = 41, kH = 23;
    for (const uint32_t colour : {0xff3399ccu, 0x80ff8040u, 0x01ffffffu}) {
        std::vector<uint32_t> shaded(static_cast<size_t>(kW) * kH), flat;
        for (size_t i = 0; i < shaded.size(); ++i)
            shaded[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u);
        flat = shaded;
        Rasterizer a, b;
        a.attach(shaded.data(), kW, kW, kH);
        b.attach(flat.data(), kW, kW, kH);
        EXPECT_TRUE(a.shaded(-3.2f, 2.5f, colour, 40.7f, 0.3f, colour, 17.9f, 22.6f, colour));
        EXPECT_TRUE(b.triangle({-3.2f, 2.5f, 0}, {40.7f, 0.3f, 0}, {17.9f, 22.6f, 0}, colour, Depth::Ignore));
        EXPECT_EQ(a.covered(), b.covered());
        EXPECT_EQ(shaded, flat) << std::hex << colour;
    }
}

TEST(RasterizerEdges, NarrowFacesCoverAndDepthAsWideOnesDo) {
    // Faces a few pixels wide (slivers, slants, ones ending on the last row) take a path of their
    // own when depth-tested; drawn alone, the depth-tested modes must cover exactly the pixels the
    // untested ones cover and leave exactly the depths that writing without a test leaves.
    struct Face {
        Rasterizer::Vertex a, b, c;
    };
    const Face faces[] = {
        {{3.2f, 1.1f, 0.5f}, {4.9f, 1.3f, 0.6f}, {3.7f, 20.8f, 0.4f}},       // under two pixels wide
        {{10.5f, 2.0f, 0.3f}, {14.0f, 2.5f, 0.3f}, {11.0f, 18.0f, 0.7f}},    // about four
        {{20.1f, 0.2f, 0.2f}, {27.9f, 9.6f, 0.9f}, {21.3f, 15.2f, 0.5f}},    // up to eight, slanted
        {{30.0f, 5.5f, 0.8f}, {37.5f, 5.5f, 0.8f}, {33.0f, 5.9f, 0.8f}},     // a flat sliver
        {{40.2f, 12.0f, 0.6f}, {46.8f, 15.5f, 0.1f}, {41.0f, 24.0f, 0.3f}},  // down to the last row
        {{59.5f, 3.0f, 0.4f}, {63.9f, 8.0f, 0.4f}, {61.0f, 23.9f, 0.2f}},    // at the right edge
    };
    constexpr int kW = 64, kH = 24;
    auto draw = [&](const Face& f, Depth mode, std::vector<uint32_t>& px, std::vector<float>& depths) {
        px.assign(static_cast<size_t>(kW) * kH, 0xff000000u);
        Rasterizer r;
        r.begin(px.data(), kW, kW, kH);
        r.triangle(f.a, f.b, f.c, 0xff20c040u, mode);
        depths.clear();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) depths.push_back(r.depthAt(x, y));
        }
    };
    for (size_t i = 0; i < std::size(faces); ++i) {
        std::vector<uint32_t> plain, tested, testedOnly;
        std::vector<float> written, testedDepths, untouched;
        draw(faces[i], Depth::Write, plain, written);
        draw(faces[i], Depth::TestAndWrite, tested, testedDepths);
        draw(faces[i], Depth::Test, testedOnly, untouched);
        EXPECT_NE(std::count(plain.begin(), plain.end(), 0xff20c040u), 0) << "face " << i;
        EXPECT_EQ(tested, plain) << "face " << i;
        EXPECT_EQ(testedOnly, plain) << "face " << i;
        EXPECT_EQ(testedDepths, written) << "face " << i;
    }
}

TEST(RasterizerEdges, ShapesReachingTheLastPixelsOfATightBufferStayInside) {
    // Pitch equal to the width and not a pixel of slack: groups of four at the end of the last
    // row must not read or write past the buffer (the sanitizer build catches it), in every mode,
    // with and without a depth buffer.
    for (int w : {1, 3, 5, 13}) {
        const int h = 7;
        std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xff000000u);
        Rasterizer r;
        r.begin(px.data(), w, w, h);
        for (Depth mode : {Depth::TestAndWrite, Depth::Test, Depth::Write, Depth::Ignore}) {
            EXPECT_TRUE(r.triangle({-50, -50, 0.5f}, {500, -50, 0.5f}, {-50, 500, 0.5f}, 0xff00ff00u, mode));
            EXPECT_TRUE(r.triangle({-50, -50, 0.9f}, {500, -50, 0.9f}, {-50, 500, 0.9f}, 0x8000ff00u, mode));
        }
        EXPECT_EQ(px.back() & 0x00ffffffu, 0x0000ff00u) << "the last pixel is covered, width " << w;
        r.attach(px.data(), w, w, h);
        EXPECT_TRUE(r.shaded(-50, -50, 0xffff0000u, 500, -50, 0x80ff0000u, -50, 500, 0xffff0000u));
        EXPECT_FALSE(
            r.triangle({-50, -50, 0.5f}, {500, -50, 0.5f}, {-50, 500, 0.5f}, 0xff0000ffu, Depth::Test))
            << "no depth buffer: modes that need one draw nothing";
        EXPECT_TRUE(
            r.triangle({-50, -50, 0.5f}, {500, -50, 0.5f}, {-50, 500, 0.5f}, 0xff0000ffu, Depth::Ignore));
        EXPECT_EQ(px.back(), 0xff0000ffu);
        EXPECT_EQ(r.depthAt(0, 0), 0.0f);
    }
}

}  // namespace

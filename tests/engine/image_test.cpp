// Decoding PNG bytes to RGBA8 (JPEG refused) and writing PNG; bad data fails cleanly.

#include "engine/image/Image.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::Image;
using Pixel = engine::Image::Pixel;

// A small picture with a distinct colour in every pixel and varying alpha.
Image pattern(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.set_pixel(x, y,
                          Pixel{static_cast<uint8_t>(x * 37), static_cast<uint8_t>(y * 53),
                                static_cast<uint8_t>((x + y) * 11), static_cast<uint8_t>(255 - x * 5)});
        }
    }
    return img;
}

void append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// JPEG bytes of a picture whose left half is red and right half blue (RGB, no alpha).
std::vector<uint8_t> two_colour_jpeg(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
            p[0] = x < w / 2 ? 220 : 20;
            p[1] = 30;
            p[2] = x < w / 2 ? 20 : 210;
        }
    }
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(&append, &out, w, h, 3, rgb.data(), 95);
    return out;
}

TEST(ImageTest, PngRoundTripKeepsEveryPixel) {
    const Image original = pattern(7, 5);
    const std::vector<uint8_t> png = original.EncodePng();
    ASSERT_FALSE(png.empty());
    const Image back = Image::Decode(png);
    ASSERT_EQ(back.width(), 7);
    ASSERT_EQ(back.height(), 5);
    EXPECT_EQ(back.pixels(), original.pixels());
    EXPECT_EQ(back.pixel(6, 4), original.pixel(6, 4));
}

TEST(ImageTest, PngFileRoundTripReplacesTheFile) {
    qvtest::TempDir dir;
    const auto file = dir.path() / "cache.png";
    std::ofstream(file) << "old contents";
    const Image original = pattern(3, 9);
    ASSERT_TRUE(original.SavePng(file));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "cache.png.tmp"));
    const Image back = Image::Load(file);
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 9);
    EXPECT_EQ(back.pixels(), original.pixels());
}

TEST(ImageTest, JpegIsRefusedWithALogLineEvenWhenWellFormed) {
    // The JPEG decoder at hand is unsafe on damaged data, and pictures come from the network.
    engine::log::Capture log;
    const Image img = Image::Decode(two_colour_jpeg(16, 8));
    EXPECT_TRUE(img.empty());
    EXPECT_TRUE(log.contains("JPEG pictures are not decoded"));
}

TEST(ImageTest, BadBytesFailWithALogLine) {
    const std::vector<uint8_t> png = pattern(8, 8).EncodePng();
    const std::vector<uint8_t> jpg = two_colour_jpeg(16, 16);
    // A PNG header claiming 100000 x 100000 pixels (the CRC is not checked before the size).
    std::vector<uint8_t> huge = png;
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;  // width
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;  // height
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"truncated jpeg", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 20)},
        {"absurd size", huge},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        engine::log::Capture capture;
        const Image img = Image::Decode(c.bytes);
        EXPECT_TRUE(img.empty()) << c.name;
        EXPECT_TRUE(img.pixels().empty()) << c.name;
        EXPECT_TRUE(capture.contains("image: ")) << c.name;
    }
    // A chunk declaring far more bytes than there are: refused before the decoder sizes a buffer
    // from it (a few hundred bytes used to make it ask for gigabytes).
    std::vector<uint8_t> bomb = png;
    const size_t idat = 8 + 25;  // the first chunk after the signature and the header chunk
    ASSERT_EQ(std::string(bomb.begin() + idat + 4, bomb.begin() + idat + 8), "IDAT");
    bomb[idat] = 0x7F, bomb[idat + 1] = 0xFF, bomb[idat + 2] = 0x00, bomb[idat + 3] = 0x00;
    engine::log::Capture capture;
    EXPECT_TRUE(Image::Decode(bomb).empty());
    EXPECT_TRUE(capture.contains("PNG chunks run past the end")) << capture.text();
}

// Empty picture-data chunks are legal and add nothing; one placed before the real data once had
// the decoder copy into a buffer it had not made yet. The picture decodes as without them.
TEST(ImageTest, EmptyPictureDataChunksAreHarmless) {
    const Image original = pattern(5, 3);
    const std::vector<uint8_t> png = original.EncodePng();
    const size_t idat = 8 + 25;
    ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    const std::vector<uint8_t> empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    std::vector<uint8_t> padded(png.begin(), png.begin() + idat);
    padded.insert(padded.end(), empty.begin(), empty.end());
    padded.insert(padded.end(), png.begin() + idat, png.end());
    const Image decoded = Image::Decode(padded);
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(decoded.width(), 5);
    EXPECT_EQ(decoded.pixels(), original.pixels());
}

TEST(ImageTest, MissingFilesAndEmptyImagesFailCleanly) {
    qvtest::TempDir dir;
    EXPECT_TRUE(Image::Load(dir.path() / "absent.png").empty());
    EXPECT_TRUE(Image().EncodePng().empty());
    EXPECT_FALSE(Image().SavePng(dir.path() / "empty.png"));
    EXPECT_FALSE(pattern(2, 2).SavePng(dir.path() / "no-such-dir" / "x.png"));
    EXPECT_TRUE(Image(0, 4).empty());
    EXPECT_TRUE(Image(Image::kMaxSide + 1, 1).empty());
    EXPECT_TRUE(Image(4096, 4097).empty());
}

}  // namespace

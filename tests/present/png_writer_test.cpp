// The fast PNG encoder: every kind of picture decodes to exactly its pixels (opaque pictures as RGB
// with alpha 255), the chunks carry correct checksums, flat pictures pack small, bad sizes and
// short buffers are refused, and files appear only once complete.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/log/Log.h"
#include "present/PngWriter.h"

namespace {

using engine::Image;

// Steps a linear congruential generator whose state lives in the caller, so each call advances
// `s`. The arithmetic wraps at 32 bits by design. The low bits of such a state repeat quickly (the
// lowest one every two steps), so the bottom eight are shifted away before anyone uses the value.
uint32_t next(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// Pictures of the shapes screenshots have and of the ones that stress the encoder.
enum class Pattern { Noise, Flat, Gradient, Menu, NoisyAlpha };

// `seed` is taken by value and advanced locally, so equal arguments give an equal picture and a
// failing case can be repeated.
Image make(Pattern p, int w, int h, uint32_t seed) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Image::Pixel px{};
            switch (p) {
                case Pattern::Noise:
                    // Braces evaluate their entries left to right, which fixes which random value
                    // goes to which channel; call arguments would not promise that.
                    px = {static_cast<uint8_t>(next(seed)), static_cast<uint8_t>(next(seed)),
                          static_cast<uint8_t>(next(seed)), 255};
                    break;
                case Pattern::Flat:
                    px = {30, 60, 90, 255};
                    break;
                case Pattern::Gradient:
                    // Red runs from 0 on the first row to 255 on the last: with h = 130, y = 129
                    // gives 129 * 255 / 129. The max keeps a picture of one row from dividing by
                    // zero.
                    px = {static_cast<uint8_t>(y * 255 / std::max(1, h - 1)), static_cast<uint8_t>(x), 200,
                          255};
                    break;
                case Pattern::Menu: {
                    // A sky, a few panels and speckles of "text".
                    px = {static_cast<uint8_t>(80 + y / 8), 120, 200, 255};
                    // At 540 x 960 a panel spans x 68 to 471 on rows 60 to 119, and again every
                    // 180 rows.
                    if (x > w / 8 && x < w * 7 / 8 && (y / 60) % 3 == 1) px = {240, 200, 60, 255};
                    // About one pixel in 32 becomes a speckle. This comes after the panel so that
                    // speckles fall on panels as well as sky.
                    if ((next(seed) & 31) == 0) px = {10, 10, 10, 255};
                    break;
                }
                case Pattern::NoisyAlpha:
                    // Alpha is random too, so nothing forces a pixel to be opaque. Even the 1 x 1
                    // picture made with seed 7 is translucent: its red is 189 and its alpha 177.
                    px = {static_cast<uint8_t>(next(seed)), static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                          static_cast<uint8_t>(next(seed))};
                    break;
            }
            img.set_pixel(x, y, px);
        }
    }
    return img;
}

struct Case {
    const char* name;
    Pattern pattern;
    int w, h;
};

// Bitwise CRC-32 (no table), to check the chunks independently of the encoder's table.
uint32_t slow_crc(const uint8_t* p, size_t n) {
    // Starting from all ones, and inverting at the end, is part of the CRC that PNG prescribes;
    // starting from zero would let leading zero bytes go unnoticed.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // `0u - (c & 1u)` is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied only when a one is shifted out.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// PNG stores its integers high byte first. The first three bytes are widened before shifting,
// because a plain uint8_t becomes a signed int and a high byte shifted by 24 could overflow it.
// The caller must make sure four bytes are there.
uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

TEST(PngWriterTest, EveryPictureDecodesToExactlyItsPixelsWithCorrectChunks) {
    const Case cases[] = {
        {"one opaque pixel", Pattern::Flat, 1, 1},
        {"one translucent pixel", Pattern::NoisyAlpha, 1, 1},
        {"odd noise", Pattern::Noise, 3, 5},
        {"wide noise", Pattern::Noise, 257, 3},
        {"tall flat (runs far past one match and one window)", Pattern::Flat, 2, 8000},
        {"gradient", Pattern::Gradient, 200, 130},
        {"menu-sized picture", Pattern::Menu, 540, 960},
        {"translucent noise", Pattern::NoisyAlpha, 61, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image img = make(c.pattern, c.w, c.h, 7u);
        const std::vector<uint8_t> png = present::PngWriter::Encode(img);
        // The signature takes 8 bytes, the IHDR chunk 25 (12 of framing and 13 of data), and the
        // framing of IDAT and IEND 12 each. The size must exceed that sum, since IDAT has to carry
        // data.
        ASSERT_GT(png.size(), 8u + 25u + 12u + 12u);
        const Image back = Image::Decode(png);
        ASSERT_EQ(back.width(), c.w);
        ASSERT_EQ(back.height(), c.h);
        EXPECT_TRUE(back.pixels() == img.pixels()) << "decoded pixels differ";
        // Each chunk: length, type, data, CRC of type and data; IHDR first, IEND last.
        std::vector<std::string> types;
        for (size_t at = 8; at < png.size();) {
            // Checked before the length is read, and again with the length added, so a wrong
            // length fails the test instead of sending the reads past the end.
            ASSERT_LE(at + 12, png.size());
            const uint32_t n = be32(&png[at]);
            ASSERT_LE(at + 12 + n, png.size());
            types.emplace_back(reinterpret_cast<const char*>(&png[at + 4]), 4);
            // The checksum covers type and data but not the length field. For IHDR at offset 8
            // with n = 13, it runs over bytes 12 to 28, the stored value sits at 29 and the next
            // chunk starts at 33.
            EXPECT_EQ(be32(&png[at + 8 + n]), slow_crc(&png[at + 4], n + 4)) << types.back();
            at += 12 + n;
        }
        EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        // Colour type: RGB when every pixel is opaque.
        const bool opaque = c.pattern != Pattern::NoisyAlpha;
        // Byte 25 of the file: 8 of signature, 8 of length and type, then 9 into the IHDR data,
        // past width, height and bit depth. Type 2 is RGB and 6 is RGB with alpha.
        EXPECT_EQ(png[8 + 8 + 9], opaque ? 2 : 6);
    }
}

TEST(PngWriterTest, PaddedRowsInEitherByteOrderDecodeToTheirPixelsOpaqueOnesWithAlpha255) {
    // Rows 5 pixels wide kept 24 bytes apart; in the opaque cases the alpha bytes hold rubbish,
    // as a renderer's may.
    const int w = 5, h = 4;
    const size_t stride = 24;
    std::vector<uint8_t> buf(stride * h, 0xEE);
    uint32_t seed = 3;
    for (int y = 0; y < h; ++y) {
        // Only the 20 pixel bytes of each row are filled; the last four keep 0xEE. An encoder that
        // took rows as packed would read this padding as pixels.
        for (int x = 0; x < w * 4; ++x) buf[y * stride + x] = static_cast<uint8_t>(next(seed));
    }
    struct Case {
        const char* name;
        present::PngWriter::Order order;
        bool opaque;
    } cases[] = {
        {"RGBA, opaque", present::PngWriter::Order::Rgba, true},
        {"BGRA, opaque", present::PngWriter::Order::Bgra, true},
        {"RGBA with alpha", present::PngWriter::Order::Rgba, false},
        {"BGRA with alpha", present::PngWriter::Order::Bgra, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image back = Image::Decode(present::PngWriter::Encode(buf, w, h, stride, c.opaque, c.order));
        ASSERT_EQ(back.width(), w);
        ASSERT_EQ(back.height(), h);
        const bool bgra = c.order == present::PngWriter::Order::Bgra;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &buf[y * stride + x * 4];
                // The expectation is worked out from the raw bytes: red and blue trade places for
                // BGRA, and an opaque case expects 255 whatever alpha byte is stored.
                const Image::Pixel want{bgra ? p[2] : p[0], p[1], bgra ? p[0] : p[2],
                                        c.opaque ? uint8_t{255} : p[3]};
                EXPECT_EQ(back.pixel(x, y), want) << x << "," << y;
            }
        }
    }
}

TEST(PngWriterTest, FlatAndMenuPicturesPackWellNoiseStaysNearItsSize) {
    const Image flat = make(Pattern::Flat, 540, 960, 1u);
    const Image menu = make(Pattern::Menu, 540, 960, 1u);
    const Image noise = make(Pattern::Noise, 256, 256, 1u);
    const size_t raw = 540u * 960u * 3u;
    // Both large pictures are opaque, so they are measured against three bytes a pixel, 1,555,200
    // in all: the flat one must stay below 31,104 bytes and the menu below 388,800.
    EXPECT_LT(present::PngWriter::Encode(flat).size(), raw / 50);
    EXPECT_LT(present::PngWriter::Encode(menu).size(), raw / 4);
    // Incompressible data costs at most the 9-bit literals of the fixed code.
    EXPECT_LT(present::PngWriter::Encode(noise).size(), 256u * 256u * 3u * 9u / 8u + 1024u);
}

TEST(PngWriterTest, BadSizesAndShortBuffersAreRefusedWithALogLine) {
    // Exactly 16 rows of 64 bytes. With a stride of 60 the rows would still fit (15 * 60 + 64 =
    // 964), so that case fails for its stride and not for the buffer's size.
    std::vector<uint8_t> buf(16 * 16 * 4, 0);
    struct Bad {
        const char* name;
        int w, h;
        size_t stride, size;
    } bad[] = {
        {"zero width", 0, 16, 64, buf.size()},
        {"negative height", 16, -1, 64, buf.size()},
        {"too wide", Image::kMaxSide + 1, 1, 64, buf.size()},
        {"stride shorter than a row", 16, 16, 60, buf.size()},
        {"buffer one byte short", 16, 16, 64, buf.size() - 1},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // A new capture for each case, so a line logged by an earlier one cannot satisfy the
        // check.
        engine::log::Capture log;
        EXPECT_TRUE(
            present::PngWriter::Encode(std::span(buf.data(), b.size), b.w, b.h, b.stride, true).empty());
        EXPECT_TRUE(log.contains("png: "));
    }
    EXPECT_TRUE(present::PngWriter::Encode(Image()).empty());
}

TEST(PngWriterTest, WriteReplacesTheFileWholeAndLeavesNothingBehindOnFailure) {
    // The process id keeps test runs going on at the same time out of each other's directory; the
    // removal that follows clears what an earlier run with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("qv-png-writer-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto path = dir / "shot.png";
    {
        // The enclosing block closes the stream, so the old content is on disk before Write
        // replaces it.
        std::ofstream old(path);
        old << "an older file";
    }
    const Image img = make(Pattern::Menu, 40, 30, 9u);
    ASSERT_TRUE(present::PngWriter::Write(present::PngWriter::Encode(img), path));
    EXPECT_TRUE(Image::Load(path).pixels() == img.pixels());
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png.tmp"));

    engine::log::Capture log;
    // The parent directory does not exist, and Write must fail without creating it, as the check
    // below confirms.
    EXPECT_FALSE(present::PngWriter::Write(present::PngWriter::Encode(img), dir / "missing" / "shot.png"));
    EXPECT_TRUE(log.contains("png: cannot write"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    // Empty bytes are what Encode returns when it refuses a picture, so passing its result
    // straight on must not wipe out an earlier file.
    EXPECT_FALSE(present::PngWriter::Write({}, path));
    EXPECT_TRUE(Image::Load(path).pixels() == img.pixels()) << "a failed write keeps the old file";
    std::filesystem::remove_all(dir);
}

}  // namespace

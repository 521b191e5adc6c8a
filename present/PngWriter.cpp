#include "present/PngWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

#include "engine/log/Log.h"

namespace present {

namespace {

// Tables of the fixed Huffman code and the length and distance symbols of deflate.
struct DeflateTables {
    // Bit-reversed fixed codes of the literal/length symbols 0..287 and their lengths.
    std::array<uint16_t, 288> litCode{};
    std::array<uint8_t, 288> litBits{};
    // For a match length of 3..258 (index length - 3): its symbol, extra bit count and extra value.
    std::array<uint16_t, 256> lenSymbol{};
    std::array<uint8_t, 256> lenExtraBits{};
    std::array<uint8_t, 256> lenExtra{};
    // Bit-reversed 5-bit distance codes 0..29.
    std::array<uint8_t, 30> distCode{};
    // CRC-32 of every byte value (polynomial 0xEDB88320).
    std::array<uint32_t, 256> crc{};

    static constexpr uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

    static uint32_t reverse(uint32_t code, int bits) {
        uint32_t r = 0;
        for (int i = 0; i < bits; ++i) r |= ((code >> i) & 1u) << (bits - 1 - i);
        return r;
    }

    DeflateTables() {
        for (int s = 0; s < 288; ++s) {
            uint32_t code = 0;
            int bits = 0;
            if (s < 144) {
                code = 0x30u + static_cast<uint32_t>(s), bits = 8;
            } else if (s < 256) {
                code = 0x190u + static_cast<uint32_t>(s - 144), bits = 9;
            } else if (s < 280) {
                code = static_cast<uint32_t>(s - 256), bits = 7;
            } else {
                code = 0xC0u + static_cast<uint32_t>(s - 280), bits = 8;
            }
            litCode[static_cast<size_t>(s)] = static_cast<uint16_t>(reverse(code, bits));
            litBits[static_cast<size_t>(s)] = static_cast<uint8_t>(bits);
        }
        for (int len = 3; len <= 258; ++len) {
            int k = 28;
            while (kLenBase[k] > len) --k;
            const size_t i = static_cast<size_t>(len - 3);
            lenSymbol[i] = static_cast<uint16_t>(257 + k);
            lenExtraBits[i] = kLenExtra[k];
            lenExtra[i] = static_cast<uint8_t>(len - kLenBase[k]);
        }
        for (uint32_t c = 0; c < 30; ++c) distCode[c] = static_cast<uint8_t>(reverse(c, 5));
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crc[n] = c;
        }
    }
};

const DeflateTables& tables() {
    static const DeflateTables t;
    return t;
}

// Little-endian bit output of deflate into a buffer sized for the worst case beforehand.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : out_(out), begin_(out) {}
    void put(uint32_t bits, int count) {
        acc_ |= static_cast<uint64_t>(bits) << fill_;
        fill_ += count;
        if (fill_ >= 32) {
            const uint32_t word = static_cast<uint32_t>(acc_);
            out_[0] = static_cast<uint8_t>(word);
            out_[1] = static_cast<uint8_t>(word >> 8);
            out_[2] = static_cast<uint8_t>(word >> 16);
            out_[3] = static_cast<uint8_t>(word >> 24);
            out_ += 4;
            acc_ >>= 32;
            fill_ -= 32;
        }
    }
    // Pads to a whole byte and answers the bytes written.
    size_t finish() {
        while (fill_ > 0) {
            *out_++ = static_cast<uint8_t>(acc_);
            acc_ >>= 8;
            fill_ = std::max(fill_ - 8, 0);
        }
        return static_cast<size_t>(out_ - begin_);
    }

private:
    uint8_t* out_;
    uint8_t* begin_;
    uint64_t acc_ = 0;
    int fill_ = 0;
};

uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// How many bytes from the 4th on agree at `a` and `b`, up to `most`: eight at a time, then the
// first differing byte found from the lowest set bit of the difference (little-endian).
size_t match_length(const uint8_t* a, const uint8_t* b, size_t most) {
    size_t len = 4;
    if constexpr (std::endian::native == std::endian::little) {
        while (len + 8 <= most) {
            const uint64_t diff = load64(a + len) ^ load64(b + len);
            if (diff != 0) return len + static_cast<size_t>(std::countr_zero(diff) / 8);
            len += 8;
        }
    }
    while (len < most && a[len] == b[len]) ++len;
    return len;
}

// One final block of fixed Huffman codes holding all of `in`; answers the bytes written to `out`,
// which must have room for deflate_bound(n).
size_t deflate_fixed(const uint8_t* in, size_t n, uint8_t* out) {
    const DeflateTables& t = tables();
    BitWriter w(out);
    w.put(1, 1);  // final block
    w.put(1, 2);  // fixed Huffman codes
    auto literal = [&](uint8_t b) { w.put(t.litCode[b], t.litBits[b]); };
    constexpr int kHashBits = 15;
    constexpr size_t kWindow = 32768;
    // Position + 1 of the latest place each hash was seen (0: not yet).
    std::vector<uint32_t> head(size_t{1} << kHashBits, 0);
    size_t i = 0;
    while (i + 4 <= n) {
        const uint32_t word = load32(in + i);
        const uint32_t h = (word * 2654435761u) >> (32 - kHashBits);
        const uint32_t seen = head[h];
        head[h] = static_cast<uint32_t>(i + 1);
        if (seen != 0) {
            const size_t from = seen - 1;
            const size_t dist = i - from;
            if (dist <= kWindow && load32(in + from) == word) {
                const size_t most = std::min<size_t>(258, n - i);
                const size_t len = match_length(in + from, in + i, most);
                const size_t li = len - 3;
                const uint16_t sym = t.lenSymbol[li];
                w.put(t.litCode[sym], t.litBits[sym]);
                if (t.lenExtraBits[li] != 0) w.put(t.lenExtra[li], t.lenExtraBits[li]);
                // Distance code: 0..3 stand for themselves, then two codes per power of two.
                const uint32_t d = static_cast<uint32_t>(dist - 1);
                uint32_t code = d;
                if (d >= 4) {
                    const int top = std::bit_width(d) - 1;
                    code = 2u * static_cast<uint32_t>(top) + ((d >> (top - 1)) & 1u);
                }
                w.put(t.distCode[code], 5);
                const int extra = code < 4 ? 0 : static_cast<int>(code / 2 - 1);
                if (extra != 0) w.put(static_cast<uint32_t>(dist - DeflateTables::kDistBase[code]), extra);
                i += len;
                continue;
            }
        }
        literal(in[i]);
        ++i;
    }
    for (; i < n; ++i) literal(in[i]);
    w.put(t.litCode[256], t.litBits[256]);  // end of block
    return w.finish();
}

size_t deflate_bound(size_t n) {
    // At worst every byte is a 9-bit literal; plus the block header and end code.
    return n + n / 8 + 16;
}

uint32_t adler32(const uint8_t* p, size_t n) {
    uint32_t a = 1, b = 0;
    while (n > 0) {
        // The largest run whose sums cannot overflow 32 bits before the modulo.
        const size_t run = std::min<size_t>(n, 5552);
        size_t k = 0;
        // Eight bytes at a time: b gains 8a plus the bytes weighted 8..1, a gains their sum; the
        // same sums as byte by byte, without the chain of dependent additions.
        for (; k + 8 <= run; k += 8) {
            const uint8_t* q = p + k;
            const uint32_t sum = q[0] + q[1] + q[2] + q[3] + q[4] + q[5] + q[6] + q[7];
            const uint32_t weighted =
                8u * q[0] + 7u * q[1] + 6u * q[2] + 5u * q[3] + 4u * q[4] + 3u * q[5] + 2u * q[6] + q[7];
            b += 8u * a + weighted;
            a += sum;
        }
        for (; k < run; ++k) {
            a += p[k];
            b += a;
        }
        a %= 65521u;
        b %= 65521u;
        p += run;
        n -= run;
    }
    return (b << 16) | a;
}

uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    const auto& table = tables().crc;
    crc = ~crc;
    for (size_t k = 0; k < n; ++k) crc = table[(crc ^ p[k]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put_chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t n) {
    put_be32(out, static_cast<uint32_t>(n));
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (n > 0) out.insert(out.end(), data, data + n);
    put_be32(out, crc32(out.data() + at, n + 4));
}

// Sum of the filtered bytes read as signed values: the usual guess of which filter packs best.
uint64_t cost(const uint8_t* row, size_t n) {
    uint64_t sum = 0;
    for (size_t k = 0; k < n; ++k) sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(row[k])));
    return sum;
}

}  // namespace

std::vector<uint8_t> PngWriter::Encode(std::span<const uint8_t> pixels, int width, int height, size_t stride,
                                       bool opaque, Order order) {
    if (width <= 0 || height <= 0 || width > engine::Image::kMaxSide || height > engine::Image::kMaxSide ||
        int64_t{width} * height > engine::Image::kMaxPixels) {
        engine::log::warning("png: size " + std::to_string(width) + "x" + std::to_string(height) +
                             " refused");
        return {};
    }
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    if (stride < w * 4 || pixels.size() < stride * (h - 1) + w * 4) {
        engine::log::warning("png: the pixel buffer is smaller than its picture");
        return {};
    }
    const size_t bpp = opaque ? 3 : 4;
    const size_t rowBytes = w * bpp;
    // The filtered rows, each led by its filter type, as zlib will read them (every byte is
    // written below, so the buffers start uninitialised).
    const size_t filteredSize = h * (rowBytes + 1);
    std::unique_ptr<uint8_t[]> filtered(new uint8_t[filteredSize]);
    std::vector<uint8_t> prev(rowBytes, 0), cur(rowBytes), sub(rowBytes), up(rowBytes);
    // Where red and blue sit in a source pixel.
    const size_t r = order == Order::Rgba ? 0 : 2, b = 2 - r;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* src = pixels.data() + y * stride;
        if (opaque) {
            for (size_t x = 0; x < w; ++x) {
                cur[x * 3] = src[x * 4 + r];
                cur[x * 3 + 1] = src[x * 4 + 1];
                cur[x * 3 + 2] = src[x * 4 + b];
            }
        } else if (order == Order::Rgba) {
            std::memcpy(cur.data(), src, rowBytes);
        } else {
            for (size_t x = 0; x < w; ++x) {
                cur[x * 4] = src[x * 4 + 2];
                cur[x * 4 + 1] = src[x * 4 + 1];
                cur[x * 4 + 2] = src[x * 4];
                cur[x * 4 + 3] = src[x * 4 + 3];
            }
        }
        for (size_t k = 0; k < rowBytes; ++k) {
            sub[k] = static_cast<uint8_t>(cur[k] - (k >= bpp ? cur[k - bpp] : 0));
            up[k] = static_cast<uint8_t>(cur[k] - prev[k]);
        }
        const uint64_t none = cost(cur.data(), rowBytes), s = cost(sub.data(), rowBytes),
                       u = y > 0 ? cost(up.data(), rowBytes) : UINT64_MAX;
        uint8_t* dst = filtered.get() + y * (rowBytes + 1);
        if (s <= none && s <= u) {
            dst[0] = 1;
            std::memcpy(dst + 1, sub.data(), rowBytes);
        } else if (u < none) {
            dst[0] = 2;
            std::memcpy(dst + 1, up.data(), rowBytes);
        } else {
            dst[0] = 0;
            std::memcpy(dst + 1, cur.data(), rowBytes);
        }
        std::swap(prev, cur);
    }

    std::unique_ptr<uint8_t[]> z(new uint8_t[2 + deflate_bound(filteredSize) + 4]);
    z[0] = 0x78;  // deflate, 32 KiB window
    z[1] = 0x01;  // no dictionary, fastest level; (0x78 << 8 | 0x01) is a multiple of 31
    size_t zn = 2 + deflate_fixed(filtered.get(), filteredSize, z.get() + 2);
    const uint32_t adler = adler32(filtered.get(), filteredSize);
    for (int k = 3; k >= 0; --k) z[zn++] = static_cast<uint8_t>(adler >> (8 * k));

    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    out.reserve(zn + 64);
    std::vector<uint8_t> ihdr;
    put_be32(ihdr, static_cast<uint32_t>(width));
    put_be32(ihdr, static_cast<uint32_t>(height));
    ihdr.push_back(8);                   // bits per channel
    ihdr.push_back(opaque ? 2 : 6);      // RGB or RGBA
    ihdr.insert(ihdr.end(), {0, 0, 0});  // deflate, adaptive filters, no interlace
    put_chunk(out, "IHDR", ihdr.data(), ihdr.size());
    put_chunk(out, "IDAT", z.get(), zn);
    put_chunk(out, "IEND", nullptr, 0);
    return out;
}

std::vector<uint8_t> PngWriter::Encode(const engine::Image& image) {
    if (image.empty()) {
        engine::log::warning("png: nothing to encode");
        return {};
    }
    const auto& px = image.pixels();
    bool opaque = true;
    for (size_t k = 3; k < px.size() && opaque; k += 4) opaque = px[k] == 255;
    return Encode(px, image.width(), image.height(), static_cast<size_t>(image.width()) * 4, opaque);
}

bool PngWriter::Write(const std::vector<uint8_t>& png, const std::filesystem::path& path) {
    if (png.empty()) return false;
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    std::error_code ec;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        out.close();
        if (!out) {
            engine::log::warning("png: cannot write " + tmp.string());
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        engine::log::warning("png: cannot write " + path.string() + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace present

// Deferred clips and the clip cache: a deferred clip tells its length without being made, is made
// once on first need and keeps the length it promised; the cache gives back exactly what was
// stored under the same key and turns away stale, cut, flipped or foreign files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipCache.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::ClipCache;

// A sine wave that peaks at 0.9, so it passes the range check unchanged. Equal calls give equal
// values, and a shorter result is the beginning of a longer one: ramp(300) equals the first 300
// values of ramp(500).
std::vector<float> ramp(size_t n) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = std::sin(static_cast<float>(i) * 0.01f) * 0.9f;
    return v;
}

// A deferred clip whose maker counts its calls and gives `result`.
struct CountingMaker {
    // Shared, so that copies of the maker held by a clip raise the same count the test reads.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    std::shared_ptr<const AudioClip> clip(size_t frames, std::vector<float> result) {
        // The lambda captures this local pointer instead of the struct itself, so the clip may
        // outlive its CountingMaker.
        auto counter = calls;
        return AudioClip::create_deferred(
            "fx", 1000, frames,
            [counter, result](const std::atomic<bool>*) -> std::optional<std::vector<float>> {
                ++*counter;
                return result;
            });
    }
};

// Follows one clip from promise to samples. The length is pure arithmetic, 500 frames at 1000 per
// second giving 0.5 s; the first samples() call runs the maker, and the later samples() and
// prepare() calls reuse its result, which keeps the count at 1.
TEST(DeferredClipTest, LengthIsKnownBeforeTheSamplesWhichAreMadeOnceOnFirstNeed) {
    CountingMaker m;
    auto clip = m.clip(500, ramp(500));
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->ready());
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    EXPECT_EQ(clip->frames(), 500u);
    EXPECT_EQ(*m.calls, 0) << "the length costs no making";
    EXPECT_EQ(clip->samples(), ramp(500));
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(clip->samples(), ramp(500));
    EXPECT_TRUE(clip->prepare(nullptr));
    EXPECT_EQ(*m.calls, 1);
}

class DeferredSourceTest : public qvtest::SceneFixture {};

TEST_F(DeferredSourceTest, ASourceStartsADeferredClipWithoutMakingIt) {
    CountingMaker m;
    auto clip = m.clip(500, ramp(500));
    auto* src = scene->CreateObject("Sound")->AddComponent<engine::AudioSource>();
    src->PlayOneShot(clip, 1.0f);
    src->set_clip(clip);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(src->oneShotsPlaying());
    EXPECT_EQ(*m.calls, 0) << "the headless output only records the requests";
    // Only PlayOneShot is recorded as a OneShot; the Play() of the same clip does not raise this
    // count to 2.
    EXPECT_EQ(engine::AudioSystem::of(*scene).recording().count(engine::AudioEventKind::OneShot, "fx"), 1);
}

TEST(DeferredClipTest, AResultOfTheWrongLengthOrAFailureKeepsThePromisedLengthAndSaysSo) {
    struct Case {
        const char* name;
        std::vector<float> made;
        std::vector<float> expected;
        const char* logged;
    };
    // The expected padded result is 300 real samples followed by 200 zeros.
    std::vector<float> longer = ramp(600), shorter = ramp(300), padded = ramp(300);
    padded.resize(500, 0.0f);
    const Case cases[] = {
        {"too long is cut", longer, std::vector<float>(longer.begin(), longer.begin() + 500),
         "cut or padded"},
        {"too short is padded with silence", shorter, padded, "cut or padded"},
        {"nothing made stays silent", {}, std::vector<float>(500, 0.0f), "stays silent"},
        {"out of range is cleaned",
         {std::numeric_limits<float>::infinity(), 3.0f, -2.0f, 0.25f},
         {0.0f, 1.0f, -1.0f, 0.25f},
         "non-finite"},
    };
    // The promised length is the size of expected, so the first three clips promise 500 frames and
    // the last one 4. In that last case infinity becomes 0, 3 and -2 are clamped to 1 and -1, and
    // 0.25 stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so a line logged by an earlier case cannot satisfy this
        // one.
        engine::log::Capture log;
        CountingMaker m;
        auto clip = m.clip(c.expected.size(), c.made);
        EXPECT_EQ(clip->samples(), c.expected);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }

    engine::log::Capture log;
    auto throwing = AudioClip::create_deferred(
        "boom", 1000, 10, [](const std::atomic<bool>*) -> std::optional<std::vector<float>> {
            // The exception must not reach the caller of samples(); it turns into a log line and
            // ten silent frames.
            throw std::runtime_error("out of memory");
        });
    EXPECT_EQ(throwing->samples(), std::vector<float>(10, 0.0f));
    EXPECT_TRUE(log.contains("making clip \"boom\" failed: out of memory"));

    // Bad arguments are refused at creation with a null pointer, before a length is promised: an
    // empty name, a rate of 0 and a missing maker.
    EXPECT_EQ(AudioClip::create_deferred("", 1000, 10,
                                         [](const std::atomic<bool>*) { return std::vector<float>{}; }),
              nullptr);
    EXPECT_EQ(
        AudioClip::create_deferred("x", 0, 10, [](const std::atomic<bool>*) { return std::vector<float>{}; }),
        nullptr);
    EXPECT_EQ(AudioClip::create_deferred("x", 1000, 10, nullptr), nullptr);
}

// Giving up differs from making nothing: an empty vector settles the clip as silence, while
// nullopt leaves it unmade so that a later call runs the maker again.
TEST(DeferredClipTest, AMakingThatGivesUpLeavesTheClipToBeMadeLater) {
    auto calls = std::make_shared<int>(0);
    auto clip = AudioClip::create_deferred(
        "music", 1000, 4, [calls](const std::atomic<bool>* cancel) -> std::optional<std::vector<float>> {
            ++*calls;
            // The flag may be null, so the pointer is tested before it is read.
            if (cancel && cancel->load()) return std::nullopt;
            return std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f};
        });
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(clip->prepare(&cancel));
    EXPECT_FALSE(clip->ready());
    // cancel is still true here, yet the samples arrive: samples() does not use the flag given to
    // the earlier prepare(). The count of 2 is one abandoned and one finished making.
    EXPECT_EQ(clip->samples(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(*calls, 2);
}

// Gives each test an empty folder named after the process id, so test processes running side by
// side do not share files. The constructor body clears leftovers after cache is built, so the
// folder does not exist yet and store() has to create it.
class ClipCacheTest : public ::testing::Test {
protected:
    ClipCacheTest()
        : dir(fs::temp_directory_path() / ("qv-clip-cache-" + std::to_string(::getpid()))),
          cache(dir / "cache") {
        fs::remove_all(dir);
    }
    ~ClipCacheTest() override { fs::remove_all(dir); }

    // Reads the file raw, without skipping whitespace. A missing file gives an empty vector, not
    // an error.
    std::vector<char> bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void put(const fs::path& p, const std::vector<char>& b) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(b.data(), static_cast<std::streamsize>(b.size()));
    }

    // dir must be declared before cache, whose initialiser uses it.
    fs::path dir;
    ClipCache cache;
    const uint64_t key = ClipCache::Key("synth-1", "sine f=A4 d=1", 22050);
};

// Each inequality changes a single part of the key, so a part left out of the hash would make its
// own line fail.
TEST_F(ClipCacheTest, KeysFollowVersionRecipeAndRate) {
    EXPECT_EQ(key, ClipCache::Key("synth-1", "sine f=A4 d=1", 22050));
    EXPECT_NE(key, ClipCache::Key("synth-2", "sine f=A4 d=1", 22050));
    EXPECT_NE(key, ClipCache::Key("synth-1", "sine f=A4 d=2", 22050));
    EXPECT_NE(key, ClipCache::Key("synth-1", "sine f=A4 d=1", 44100));
    // The parts are kept apart: moving text from the version into the recipe is another key.
    EXPECT_NE(ClipCache::Key("ab", "c", 1), ClipCache::Key("a", "bc", 1));
}

TEST_F(ClipCacheTest, WhatIsStoredComesBackBitForBitOnlyUnderTheSameKeyRateAndCount) {
    EXPECT_FALSE(cache.load("Menu", key, 22050, 1000).has_value()) << "nothing stored yet";
    const std::vector<float> samples = ramp(1001);
    ASSERT_TRUE(cache.store("Menu", key, 22050, samples));
    auto back = cache.load("Menu", key, 22050, 1001);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), samples.size());
    // Comparing bytes is stricter than comparing floats, for which 0.0 and -0.0 are equal.
    EXPECT_EQ(std::memcmp(back->data(), samples.data(), samples.size() * sizeof(float)), 0);

    engine::log::Capture log;
    // Each load differs from the stored clip in one respect: key, rate, count, then name. All four
    // are ordinary misses and must not log a warning.
    EXPECT_FALSE(cache.load("Menu", key + 1, 22050, 1001).has_value());
    EXPECT_FALSE(cache.load("Menu", key, 44100, 1001).has_value());
    EXPECT_FALSE(cache.load("Menu", key, 22050, 1000).has_value());
    EXPECT_FALSE(cache.load("InGames", key, 22050, 1001).has_value());
    EXPECT_FALSE(log.contains("warning")) << "a stale file is no fault: " << log.text();
    EXPECT_FALSE(fs::exists(cache.file_for("Menu").string() + ".tmp")) << "no temporary file is left";
}

TEST_F(ClipCacheTest, DamagedFilesAreTurnedAwayWithALogLineAndAreReplacedByTheNextStore) {
    const std::vector<float> samples = ramp(257);
    ASSERT_TRUE(cache.store("Tower_Destroyed", key, 22050, samples));
    const fs::path file = cache.file_for("Tower_Destroyed");
    const std::vector<char> good = bytes(file);
    // 32 header bytes, 257 samples of 4 bytes and an 8-byte checksum make 1068. The offsets used
    // below depend on this layout, so the test stops if it changes.
    ASSERT_EQ(good.size(), 32u + 257u * 4u + 8u);
    struct Case {
        const char* name;
        std::vector<char> content;
        const char* logged;
    };
    // Changes a single bit in a copy, leaving good intact for the other cases.
    auto flipped = [&](size_t at) {
        std::vector<char> b = good;
        b[at] = static_cast<char>(b[at] ^ 0x10);
        return b;
    };
    // The expected message tells which check refused the file. Fewer than 32 bytes is cut short; a
    // whole header with the wrong amount behind it is wrong size. Offset 32 + 100 * 4 + 2 = 434
    // lies inside sample 100, and size - 3 = 1065 inside the checksum, which starts at 1060.
    const Case cases[] = {
        {"empty", {}, "cut short"},
        {"only half a header", std::vector<char>(good.begin(), good.begin() + 16), "cut short"},
        {"header without samples", std::vector<char>(good.begin(), good.begin() + 32), "wrong size"},
        {"cut in the samples", std::vector<char>(good.begin(), good.begin() + 500), "wrong size"},
        {"one byte too many",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }(),
         "wrong size"},
        {"a sample flipped", flipped(32 + 100 * 4 + 2), "checksum"},
        {"the checksum flipped", flipped(good.size() - 3), "checksum"},
        {"another kind of file",
         [&] {
             auto b = good;
             std::memcpy(b.data(), "\x89PNG\r\n\x1a\n", 8);
             return b;
         }(),
         "not a clip file"},
        {"other byte order", flipped(8), "not a clip file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(file, c.content);
        engine::log::Capture log;
        EXPECT_FALSE(cache.load("Tower_Destroyed", key, 22050, 257).has_value());
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        EXPECT_TRUE(log.contains("making it again"));
        // Storing over the damaged file must repair it, as the load on the next line proves.
        ASSERT_TRUE(cache.store("Tower_Destroyed", key, 22050, samples));
        EXPECT_EQ(cache.load("Tower_Destroyed", key, 22050, 257), samples);
    }
}

TEST_F(ClipCacheTest, AHugeCountWhoseByteSizeWrapsAroundIsTurnedAway) {
    // 2^62 + 257 samples would take 2^64 + 1028 bytes: the size of 257 samples once it wraps.
    const std::vector<float> samples = ramp(257);
    ASSERT_TRUE(cache.store("SpaceGun", key, 22050, samples));
    const fs::path file = cache.file_for("SpaceGun");
    std::vector<char> b = bytes(file);
    const uint64_t huge = (uint64_t{1} << 62) + 257;
    // The sample count is the 8-byte field at offset 24 of the header. Only it changes; the file
    // keeps its 1068 bytes, exactly what a wrapped size calculation would expect.
    std::memcpy(b.data() + 24, &huge, sizeof huge);
    put(file, b);
    engine::log::Capture log;
    // The caller asks for the same huge count, so the header agrees with the request and the size
    // check is left to refuse the file.
    EXPECT_FALSE(cache.load("SpaceGun", key, 22050, static_cast<size_t>(huge)).has_value());
    EXPECT_TRUE(log.contains("wrong size")) << log.text();
}

TEST_F(ClipCacheTest, NamesStayInsideTheFolderAndNeverShareAFile) {
    // a/b, a_b and a\b would become one name if separators were simply replaced by an underscore,
    // ../up tries to leave the folder, and the empty name still needs a file of its own.
    const std::vector<std::string> names = {"Menu", "a/b", "a_b", "../up", "", "a\\b", "x y"};
    std::vector<fs::path> files;
    for (const std::string& n : names) {
        const fs::path f = cache.file_for(n);
        EXPECT_EQ(f.parent_path(), cache.folder()) << n;
        // Comparing with the files collected so far covers each pair once, 21 pairs for the seven
        // names.
        for (const fs::path& other : files) EXPECT_NE(f, other) << n;
        files.push_back(f);
    }
    ASSERT_TRUE(cache.store("../up", key, 22050, ramp(3)));
    // This is where ../up would land if it were joined to the cache folder unchanged.
    EXPECT_FALSE(fs::exists(dir / "up.clip"));
    EXPECT_EQ(cache.load("../up", key, 22050, 3), ramp(3));
}

TEST_F(ClipCacheTest, AFolderThatCannotBeMadeFailsTheStoreWithALogLine) {
    // The constructor removed dir, so it is made again to hold a plain file at the cache path. A
    // file in the way stops the folder from being created even for a user whom permissions would
    // not hold back.
    fs::create_directories(dir);
    { std::ofstream(dir / "cache") << "a file where the folder should be"; }
    engine::log::Capture log;
    EXPECT_FALSE(cache.store("Menu", key, 22050, ramp(10)));
    EXPECT_TRUE(log.contains("cannot write the clip cache file"));
    // After the failed store, a load is just a miss, so a caller can go on without a cache.
    EXPECT_FALSE(cache.load("Menu", key, 22050, 10).has_value());
}

}  // namespace

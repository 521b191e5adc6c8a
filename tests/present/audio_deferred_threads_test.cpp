// The sound device with clips made in the background: a clip asked for before it exists is not
// dropped and not waited for; its voice holds still in silence and then plays from the clip's
// beginning exactly as a clip that was ready all along. Clips handed over ahead are all made.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEvent.h"
#include "present/AudioDevice.h"
#include "present/Synth.h"

namespace {

using engine::AudioEvent;
using engine::AudioEventKind;

// A two-way handshake between the test and the thread that makes the clip: the maker sets
// `reached`, the test sets `open`. Both flags are guarded by `mutex` and share one `cv`, so each
// side waits with a predicate on its own flag.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false, reached = false;
};

AudioEvent request(AudioEventKind kind, uint32_t source, std::shared_ptr<const engine::AudioClip> clip) {
    AudioEvent e;
    e.kind = kind;
    e.source_id = source;
    e.clip = std::move(clip);
    e.volume = 0.8f;
    return e;
}

std::vector<float> mix(present::AudioDevice& dev, int frames) {
    // Prefilled with -9, far outside the sample range, so a mix that leaves part of the buffer
    // unwritten can't pass for silence. Two floats a frame, for stereo.
    std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
    dev.mix(out.data(), frames, 2);
    return out;
}

TEST(AudioDeferredThreads, AClipNotMadeYetWaitsSilentThenPlaysFromItsStartLikeAReadyOne) {
    const std::string recipe = present::Synth::RecipeFor("ConnectAllies");
    const std::vector<float> samples = present::Synth::Render(recipe, 44100);
    ASSERT_FALSE(samples.empty());
    Gate gate;
    // The length is given up front, before any sample exists. The lambda holds `gate` and
    // `samples` by reference, so both must outlive the making.
    auto late = engine::AudioClip::create_deferred("ConnectAllies", 44100, samples.size(),
                                                   [&](const std::atomic<bool>*) {
                                                       std::unique_lock lock(gate.mutex);
                                                       gate.reached = true;
                                                       gate.cv.notify_all();
                                                       // Waiting gives the mutex back, which lets the test
                                                       // see `reached` and later set `open`.
                                                       gate.cv.wait(lock, [&] { return gate.open; });
                                                       return std::optional<std::vector<float>>(samples);
                                                   });
    auto ready = engine::AudioClip::create("ConnectAllies", 44100, samples);

    present::AudioDevice dev, reference;  // not opened: mixed by hand
    dev.submit(request(AudioEventKind::OneShot, 1, late));
    {
        std::unique_lock lock(gate.mutex);
        gate.cv.wait(lock, [&] { return gate.reached; });  // a background thread is making it
    }
    EXPECT_FALSE(late->ready());
    EXPECT_EQ(dev.activeVoices(), 1) << "the request is kept";
    // The gate is still shut here, so a mixer that waited for the clip would hang instead of
    // returning zeros.
    for (float s : mix(dev, 256)) EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(dev.clipsPending(), 1u);
    {
        std::lock_guard lock(gate.mutex);
        gate.open = true;
    }
    gate.cv.notify_all();
    // Must come after the gate opens: the clip can't be finished before that.
    dev.waitForClips();
    ASSERT_TRUE(late->ready());

    reference.submit(request(AudioEventKind::OneShot, 1, ready));
    for (int block = 0; block < 4; ++block) {
        // Had the voice moved on during the 256 silent frames, the first block would already be
        // 256 frames ahead of the reference.
        const std::vector<float> got = mix(dev, 512), want = mix(reference, 512);
        ASSERT_EQ(got, want) << "block " << block;
    }
}

TEST(AudioDeferredThreads, ClipsHandedOverAheadAreAllMadeAndEqualTheirEagerSamples) {
    engine::AudioLibrary library;
    auto clips = present::Synth::AddDeferredGameClips(library, 22050, true, nullptr);
    ASSERT_EQ(clips.size(), present::Synth::ClipNames().size());
    present::AudioDevice dev;
    dev.prepareClips(clips);
    dev.firstFrameShown();
    dev.waitForClips();
    EXPECT_EQ(dev.clipsPending(), 0u);
    for (const auto& clip : clips) {
        // Checked before samples(), which can make a clip on demand and would hide one the
        // background had left out.
        ASSERT_TRUE(clip->ready()) << clip->name();
        EXPECT_EQ(clip->samples(), present::Synth::Render(present::Synth::RecipeFor(clip->name()), 22050))
            << clip->name();
    }
}

}  // namespace

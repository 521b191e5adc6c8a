// The mixer runs on the audio thread while the game keeps starting, replacing and stopping sounds
// on the main thread: a clip taken off a voice during a mix stays alive until that mix is done
// (the sanitizers see any read of a freed clip), and none is kept once no mix needs it.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSink.h"
#include "present/AudioDevice.h"

namespace {

using engine::AudioEvent;
using engine::AudioEventKind;

TEST(AudioMixerThreads, ClipsReplacedDuringAMixLiveUntilItEndsAndAreThenReleased) {
    present::AudioDevice dev;  // not opened: the test's thread plays the audio callback
    std::atomic<bool> stop{false};
    std::atomic<int> mixes{0};
    std::thread mixer([&] {
        std::vector<float> buffer(1024 * 2);
        while (!stop.load()) {
            dev.mix(buffer.data(), 1024, 2);
            mixes.fetch_add(1);
        }
    });
    std::vector<std::weak_ptr<const engine::AudioClip>> made;
    for (int i = 0; i < 4000 || mixes.load() < 50; ++i) {
        auto clip = engine::AudioClip::create("clip" + std::to_string(i), 22050,
                                              std::vector<float>(static_cast<size_t>(500 + i % 700), 0.25f));
        made.push_back(clip);
        AudioEvent e;
        e.kind = i % 4 == 0 ? AudioEventKind::Play : AudioEventKind::OneShot;
        e.source_id = static_cast<uint32_t>(i % 6);
        e.clip = std::move(clip);
        e.volume = 0.8f;
        e.loop = i % 8 == 0;
        dev.submit(e);
        if (i % 13 == 0) {
            AudioEvent s;
            s.kind = i % 2 ? AudioEventKind::Stop : AudioEventKind::StopClip;
            s.source_id = static_cast<uint32_t>(i % 6);
            dev.submit(s);
        }
    }
    stop.store(true);
    mixer.join();
    // One more request after the last mix lets go of every clip kept for it: what is still alive is
    // at most what the voices hold.
    AudioEvent resume;
    resume.kind = AudioEventKind::ResumeAll;
    dev.submit(resume);
    size_t alive = 0;
    for (const auto& w : made) alive += w.expired() ? 0 : 1;
    EXPECT_LE(alive, static_cast<size_t>(present::AudioDevice::kVoices));
    EXPECT_GT(mixes.load(), 0);
}

}  // namespace

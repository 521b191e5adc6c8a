/*
 * Sets up and steps the scene that tests run in; the data folder is set before the scene is
 * created.
 */
#include "tests/support/SceneFixture.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <string>

#include "engine/device/DataFolder.h"

namespace qvtest {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running side by side, the counter separates folders
    // within one.
    path_ = std::filesystem::temp_directory_path() /
            ("qvtest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

SceneFixture::SceneFixture() {
    engine::set_data_folder(dir.path());
    engine::SceneOptions opts;
    opts.clock = &clock;
    opts.seed = 1234;
    scene = std::make_unique<engine::Scene>(opts);
}

SceneFixture::~SceneFixture() {
    scene.reset();
}

void SceneFixture::TearDown() {
    scene.reset();
}

void SceneFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) scene->Step(engine::kFixedStep);
}

void SceneFixture::step_seconds(float seconds) {
    // The small slack absorbs float error: a quotient of 60.00001 gives 60 frames, not 61.
    int frames = static_cast<int>(std::ceil(seconds / engine::kFixedStep - 1e-4f));
    step(frames);
}

}  // namespace qvtest

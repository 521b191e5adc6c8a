#pragma once
// A fresh scene with a fake clock and a temporary data folder, stepped at the fixed time step.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/time/Clock.h"

namespace qvtest {

// A temporary folder removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture();
    ~SceneFixture() override;
    // Closes the scene before the members of derived fixtures go away.
    void TearDown() override;

    // Steps `frames` frames of the fixed step.
    void step(int frames = 1);
    // Steps until at least `seconds` of real (unscaled) time passed.
    void step_seconds(float seconds);

    TempDir dir;
    engine::FakeClock clock;
    std::unique_ptr<engine::Scene> scene;
};

}  // namespace qvtest

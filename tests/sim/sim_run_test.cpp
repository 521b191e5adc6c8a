// Seeded whole runs through the bot: byte-identical replays, a golden world-state hash, and warm
// frames late in a run that allocate nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiSystem.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "progression/GameRes.h"
#include "scene/GameScene.h"
#include "sim/SimBot.h"
#include "sim/SimRunner.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/SceneFixture.h"

namespace {

using GameState = Quelvane::GameEnum::GameState;

// FNV-1a over the quantised state of every active object and the session counters.
uint64_t world_hash(engine::Scene& scene) {
    uint64_t h = 1469598103934665603ULL;
    // Feeds a value in as eight bytes, lowest first, by shifting, so the result does not depend on
    // the machine's byte order. Changing the constants, the order of the calls or the fields mixed
    // in also changes the stored golden hash.
    auto mix = [&h](int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (i * 8)) & 0xffu;
            h *= 1099511628211ULL;
        }
    };
    // Rounds to thousandths before hashing: 1.2344 becomes 1234, and a drift of 0.0001 usually
    // disappears, while a real change of position does not.
    auto q = [](float f) { return static_cast<int64_t>(std::llround(static_cast<double>(f) * 1000.0)); };
    // Roots and children are pushed in reverse, so they are popped in hierarchy order, each parent
    // before its children. The hash therefore also notices a change in order.
    std::vector<engine::Transform*> stack(scene.roots().rbegin(), scene.roots().rend());
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        engine::GameObject& g = t->gameObject();
        // Leaves out the whole branch, since its children are never pushed.
        if (!g.activeInHierarchy()) continue;
        for (char c : g.name) mix(c);
        engine::Vec3 p = t->position();
        mix(q(p.x));
        mix(q(p.y));
        mix(q(p.z));
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    // Without a controller the hash covers the objects alone; without a player it leaves out the
    // health.
    if (auto* gc = Quelvane::GameController::Instance) {
        mix(static_cast<int64_t>(gc->stateGame));
        mix(gc->levelInGame);
        mix(gc->m_CurrEnemy);
        mix(gc->totalCoin);
        mix(gc->totalStar);
        if (auto* p = gc->player.get()) mix(q(p->currHealthPlayer));
    }
    return h;
}

class SimRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        zephra::sdk::GameRes::ResetForTests();
        engine::open_prefs(dir.path());
    }
    void TearDown() override { engine::install_prefs(nullptr); }

    // A fresh scene on a fresh store, `frames` frames into a run played by the tapper bot.
    uint64_t play(uint64_t seed, int frames) {
        // The store is let go before its folder is deleted and opened again only on the new, empty
        // one. That lets one test call play() several times without progress carrying over.
        engine::install_prefs(nullptr);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        zephra::sdk::GameRes::ResetForTests();
        engine::open_prefs(dir.path());
        engine::FakeClock clock;
        engine::SceneOptions opts;
        opts.clock = &clock;
        opts.seed = seed;
        engine::Scene scene(opts);
        engine::ui::UiSystem::Of(scene).SetScreen({540, 960});
        Quelvane::GameSceneRefs refs = Quelvane::BuildGameScene(scene);
        scene.Step();
        Quelvane::SimBot bot(scene, refs, "tapper");
        EXPECT_TRUE(bot.PressPlay());
        for (int i = 0; i < frames; ++i) {
            bot.BeforeStep();
            scene.Step();
            bot.AfterStep();
        }
        return world_hash(scene);
    }

    qvtest::TempDir dir;
};

TEST_F(SimRunTest, SameSeedReplaysTheSameWorldAndAnotherSeedDoesNot) {
    // 3600 frames are one minute at 60 frames per second.
    uint64_t a = play(7, 3600);
    uint64_t b = play(7, 3600);
    uint64_t c = play(8, 3600);
    EXPECT_EQ(a, b);
    // Guards against a hash or a game that ignores the seed, for which the equality above would
    // hold trivially.
    EXPECT_NE(a, c);
}

// The stored hash of seed 7 after one minute of play. A change here means the game now plays
// differently: if that was meant, print the new value and store it with the change that caused it.
TEST_F(SimRunTest, GoldenHashOfASeededMinute) {
    constexpr uint64_t kGolden = 14563769547371378991ULL;
    uint64_t h = play(7, 3600);
    // Printed on success as well, so the current value can be read from any run.
    std::printf("world hash of seed 7 after 3600 frames: %llu\n", static_cast<unsigned long long>(h));
    EXPECT_EQ(h, kGolden);
}

TEST_F(SimRunTest, SimulationLinesAreByteIdenticalForTheSameSeed) {
    auto run = [this](uint64_t seed) {
        engine::install_prefs(nullptr);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        zephra::sdk::GameRes::ResetForTests();
        engine::open_prefs(dir.path());
        Quelvane::SimConfig config;
        config.seed = seed;
        // Two runs in one simulation, so the comparison also covers what the first run leaves
        // behind for the second.
        config.runs = 2;
        config.bot = "idle";
        config.maxMinutes = 4.0;
        std::string out;
        EXPECT_TRUE(Quelvane::RunSimulation(config, [&out](const std::string& line) { out += line + "\n"; }));
        return out;
    };
    std::string first = run(11);
    EXPECT_EQ(first, run(11));
    EXPECT_NE(first.find("\"run\":2"), std::string::npos);
    EXPECT_NE(first.find("\"best_level\""), std::string::npos);
}

TEST_F(SimRunTest, TheKillsOfEachLineAreTheKillsThatHappened) {
    // The kill achievement counts every kill on its own path (the sim claims no tier), so its
    // stored progress must grow by exactly the kills the lines report.
    Quelvane::SimConfig config;
    config.seed = 3;
    config.runs = 2;
    config.bot = "idle";
    config.maxMinutes = 4.0;
    // Only the growth is compared, so a count already in the store does not matter.
    const int before = engine::prefs().GetInt("process_achievementKILLENEMY", 0);
    int reported = 0;
    int lines = 0;
    EXPECT_TRUE(Quelvane::RunSimulation(config, [&](const std::string& line) {
        ++lines;
        const auto at = line.find("\"kills\":");
        ASSERT_NE(at, std::string::npos) << line;
        // The 8 is the length of the searched text with its quotes and colon; atoi then reads the
        // digits and stops at the first character after them.
        reported += std::atoi(line.c_str() + at + 8);
    }));
    EXPECT_EQ(lines, 2);
    EXPECT_GT(reported, 0);
    EXPECT_EQ(engine::prefs().GetInt("process_achievementKILLENEMY", 0) - before, reported);
}

TEST_F(SimRunTest, AScriptCutShortByTheTimeCapFails) {
    const std::filesystem::path script = dir.path() / "long.txt";
    std::ofstream(script) << "wait 0.5\ndump\nwait 3\ndump\n";
    struct Case {
        double capSeconds;
        bool ok;
        int dumps;
    };
    for (const Case c : {Case{10.0, true, 2}, Case{1.0, false, 1}}) {
        SCOPED_TRACE(c.capSeconds);
        int dumps = 0;
        // A new capture per case, so the message from the capped run cannot be mistaken for one
        // from the other.
        engine::log::Capture log;
        EXPECT_EQ(Quelvane::RunScriptFile(
                      script.string(), 1, [&dumps](const std::string&) { ++dumps; }, {}, {}, c.capSeconds),
                  c.ok);
        EXPECT_EQ(dumps, c.dumps);
        EXPECT_EQ(log.contains("cut short after 1 s of game time, at its line 3"), !c.ok);
    }
}

TEST_F(SimRunTest, WarmFramesAtLevelTenAllocateNothing) {
    engine::FakeClock clock;
    engine::SceneOptions opts;
    opts.clock = &clock;
    opts.seed = 5;
    engine::Scene scene(opts);
    engine::ui::UiSystem::Of(scene).SetScreen({540, 960});
    Quelvane::GameSceneRefs refs = Quelvane::BuildGameScene(scene);
    scene.Step();
    Quelvane::SimBot bot(scene, refs, "tapper");
    ASSERT_TRUE(bot.PressPlay());
    auto* gc = Quelvane::GameController::Instance;
    ASSERT_NE(gc, nullptr);
    int frames = 0;
    // The limit is 72,000 frames, 20 minutes at 60 frames per second, so a bot that stops making
    // progress fails the test instead of hanging it.
    while (gc->levelInGame < 10 && frames < 60 * 60 * 20) {
        bot.BeforeStep();
        scene.Step();
        bot.AfterStep();
        ++frames;
    }
    ASSERT_GE(gc->levelInGame, 10) << "the bot should reach level 10 within 20 minutes";
    // A run that had already ended would make the measurement below say nothing about play.
    ASSERT_EQ(gc->stateGame, GameState::Ingame);
    // A further warm-up so every pool holds what this level needs, then count.
    for (int i = 0; i < 600; ++i) scene.Step();
    // Counting starts only after the warm-up. The bot is no longer stepped from the warm-up on, so
    // neither its own allocations nor its presses enter the count.
    qvtest::AllocScope scope;
    // For tracking down a failure: the variable holds how many of the next allocations to trace.
    // Tracing is set back to 0 after the measured frames.
    if (std::getenv("QV_TRACE_ALLOCS"))
        qvtest::trace_next_allocations(std::atoi(std::getenv("QV_TRACE_ALLOCS")));
    for (int i = 0; i < 300; ++i) scene.Step();
    qvtest::trace_next_allocations(0);
    EXPECT_EQ(scope.count(), 0u) << "a warm frame of the run allocated on the heap";
}

}  // namespace

#pragma once
// A run of the real game scene kept busy for the benchmarks: the play button pressed, the run's own
// spawner quiet, the archer made to hold out, and the crowd topped up to a number of live enemies
// of every kind from the spawn points each step. It plays in a fresh data folder of its own.

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Scene.h"
#include "engine/device/DataFolder.h"
#include "engine/log/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiSystem.h"
#include "game/BaseEnemy.h"
#include "game/EnemyController.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "progression/GameRes.h"
#include "scene/GameScene.h"
#include "sim/SimBot.h"

namespace qvbench {

// A fresh folder for the preferences of one benchmark.
inline std::filesystem::path bench_folder(const char* what) {
    auto p = std::filesystem::temp_directory_path() /
             (std::string("qv-bench-") + what + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

class BusyRun {
public:
    // Opens the store in `folder`, builds the game scene at the screen size and starts a run.
    BusyRun(const std::filesystem::path& folder, int width, int height) : folder_(folder) {
        engine::log::set_min_level(engine::log::Level::Warning);
        engine::install_prefs(nullptr);
        zephra::sdk::GameRes::ResetForTests();
        // Everything the run writes (the store, the event queue) stays in the benchmark's folder:
        // the player's own data folder is neither touched nor read.
        engine::set_data_folder(folder_);
        engine::open_prefs(folder_);
        engine::SceneOptions opts;
        opts.clock = &clock_;
        opts.seed = 42;
        scene_ = std::make_unique<engine::Scene>(opts);
        engine::ui::UiSystem::Of(*scene_).SetScreen({static_cast<float>(width), static_cast<float>(height)});
        refs_ = Quelvane::BuildGameScene(*scene_);
        scene_->Step();
        Quelvane::SimBot bot(*scene_, refs_, "idle");
        bot.PressPlay();
        refs_.enemies->set_enabled(false);
        refs_.enemies->m_ListEnemy.reserve(1 << 16);
        Quelvane::Player* player = Quelvane::GameController::Instance->player.get();
        player->HealthPlayer = 1000000;
        player->currHealthPlayer = 1000000.0f;
    }
    ~BusyRun() {
        scene_.reset();
        engine::install_prefs(nullptr);
        std::filesystem::remove_all(folder_);
    }
    BusyRun(const BusyRun&) = delete;
    BusyRun& operator=(const BusyRun&) = delete;

    engine::Scene& scene() { return *scene_; }

    // Live enemies of the run right now.
    int live() const {
        int n = 0;
        for (const auto& h : refs_.enemies->m_ListEnemy) {
            const Quelvane::BaseEnemy* e = h.get();
            if (e && e->gameObject().activeInHierarchy() && !e->isDead()) ++n;
        }
        return n;
    }

    // A digest of where every live enemy stands (the bits of its position, in list order): two
    // plays of the same steps that end with the same digest played the same run.
    uint64_t fingerprint() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](float v) {
            h ^= std::bit_cast<uint32_t>(v);
            h *= 1099511628211ull;
        };
        for (const auto& e : refs_.enemies->m_ListEnemy) {
            const Quelvane::BaseEnemy* b = e.get();
            if (!b || !b->gameObject().activeInHierarchy() || b->isDead()) continue;
            const engine::Vec3 p = b->transform().position();
            mix(p.x);
            mix(p.y);
            mix(p.z);
        }
        return h;
    }

    // Spawns enemies, kind after kind, until `target` are alive.
    void top_up(int target) {
        auto& ec = *refs_.enemies;
        auto& pool = engine::ObjectPool::of(*scene_);
        for (int n = live(); n < target; ++n) {
            const auto& names = ec.m_NamesEnemy;
            const auto& points = ec.m_PonitsGen;
            const std::string& name = names[static_cast<size_t>(next_) % names.size()];
            engine::Vec3 at = points[static_cast<size_t>(next_) % points.size()]->transform().position();
            if (engine::GameObject* g = pool.spawn(name, at, engine::Quat::identity())) {
                if (auto* e = g->GetComponent<Quelvane::BaseEnemy>()) ec.m_ListEnemy.emplace_back(e);
            }
            ++next_;
        }
    }

private:
    std::filesystem::path folder_;
    engine::FakeClock clock_;
    std::unique_ptr<engine::Scene> scene_;
    Quelvane::GameSceneRefs refs_;
    size_t next_ = 0;
};

}  // namespace qvbench

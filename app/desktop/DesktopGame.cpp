#include "app/desktop/DesktopGame.h"

#include <cstdio>
#include <cstdlib>

#include "app/desktop/StartupTrace.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/device/DataFolder.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiProbe.h"
#include "engine/web/WebRequests.h"
#include "host/adnet/SimAdmobMyPlugin.h"
#include "host/adnet/SimMediationSdk.h"
#include "present/DemoScene.h"
#include "present/RunPause.h"
#include "present/Screenshot.h"
#include "present/Synth.h"
#include "sdk/ads/AdsConfigReader.h"
#include "sdk/ads/AdsHelper.h"
#if __has_include("scene/GameScene.h")
#include "scene/AppLifecycle.h"
#include "scene/GameScene.h"
#include "scene/SoundBank.h"
#include "sdk/platform/LogEventApi.h"
#include "ui/SDKManager.h"
#define QV_HAS_GAME_SCENE 1
#endif

namespace qvapp {

DesktopGame::DesktopGame(DesktopOptions options) : options_(std::move(options)) {}

DesktopGame::~DesktopGame() {
    // The scene stops its sounds through the audio device while closing, so it goes first; the
    // renderer lets go of its textures before the window frees their renderer.
    router_.reset();
    scene_.reset();
    renderer_.set_target(nullptr);
}

bool DesktopGame::start() {
    if (!options_.script.empty()) {
        std::string error;
        auto commands = Quelvane::ScriptRunner::Load(options_.script, error);
        if (!commands) {
            std::fprintf(stderr, "quelvane: script %s: %s\n", options_.script.c_str(), error.c_str());
            return false;
        }
        script_.emplace(std::move(*commands));
    }
    std::string adError;
    if (!Quelvane::ReadAdFiles(options_.adsProfile, options_.adsConfig, adSettings_, adError) ||
        !Quelvane::ReadAdmobProfile(options_.admobProfile, adSettings_, adError)) {
        std::fprintf(stderr, "quelvane: %s\n", adError.c_str());
        return false;
    }
    if (!options_.adsTrace.empty()) {
        adTrace_.open(options_.adsTrace, std::ios::binary | std::ios::trunc);
        if (!adTrace_) {
            std::fprintf(stderr, "quelvane: cannot write the ads trace %s\n", options_.adsTrace.c_str());
            return false;
        }
    }
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    present::GameWindow::Options wo;
    wo.width = options_.width;
    wo.height = options_.height;
    wo.fullscreen = options_.fullscreen;
    if (!window_.open(wo)) return false;
    StartupTrace::mark("window");
    headless_ = !window_.onScreen();
    if (headless_ && !mayRunUnseen()) return false;
    if (!options_.dataDir.empty()) {
        if (!engine::set_data_folder(options_.dataDir)) {
            std::fprintf(stderr, "quelvane: cannot use data folder %s\n", options_.dataDir.c_str());
            return false;
        }
    } else {
        engine::set_data_folder(engine::data_folder());
    }
    engine::open_prefs(engine::data_folder());
    StartupTrace::mark("prefs store");
    audio_.open();
    StartupTrace::mark("sound device");
    renderer_.set_target(window_.renderer(), window_.surface());
    renderer_.load_fonts();
    StartupTrace::mark("fonts");
    buildScene();
    return true;
}

bool DesktopGame::mayRunUnseen() const {
    // Screenshots and scripts are made to run without a display.
    if (!options_.screenshot.empty() || !options_.script.empty()) return true;
    // So is a driver asked for by name, when it is the one in use (SDL_VIDEODRIVER=dummy).
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (asked && *asked && driver && SDL_strcasecmp(asked, driver) == 0) return true;
    // Otherwise the game would play where nobody sees it, stepping as fast as it can.
    auto shown = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(name) + (v && *v ? "=\"" + std::string(v) + "\"" : " unset");
    };
    std::fprintf(stderr,
                 "quelvane: no display could be reached (%s, %s, video driver %s); the game would run "
                 "unseen.\nStart it where a display is, or give --screenshot PATH or --script FILE, or set "
                 "SDL_VIDEODRIVER=dummy to run it without a display.\n",
                 shown("DISPLAY").c_str(), shown("WAYLAND_DISPLAY").c_str(),
                 driver ? (std::string("\"") + driver + "\"").c_str() : "none");
    return false;
}

void DesktopGame::buildScene() {
    engine::SceneOptions so;
    so.clock = &clock_;
    so.seed = options_.seed;
    scene_ = std::make_unique<engine::Scene>(so);
    auto& audio = engine::AudioSystem::of(*scene_);
    audio.set_sink(&audio_);
    // The desktop plays the fuller versions of the game's clips (music with chords and a melody
    // rather than the scene's short loops), made at the device's rate. They go into the library
    // before the scene is built, which then uses them as they are. They are made in the background
    // (or read from the data folder's cache of an earlier start), so the first frame never waits.
    audio_.prepareClips(present::Synth::AddDeferredGameClips(
        audio.library(), audio_.sampleRate(), /*replace=*/true,
        std::make_shared<engine::ClipCache>(engine::data_folder() / "sound-cache")));
    router_ = std::make_unique<present::InputRouter>(*scene_);
#ifdef QV_HAS_GAME_SCENE
    if (!options_.demo) {
        Quelvane::HostServices services;
        services.backendUrl = options_.backendUrl;
        if (!platform_) {
            platform_ = std::make_unique<host::services::PlatformStandIns>(
                host::services::PlatformStandIns::Settings{.country = options_.country,
                                                           .language = options_.language,
                                                           .adsId = options_.adsId,
                                                           .dataFolder = engine::data_folder(),
                                                           .openLinks = true});
        }
        services.android = &platform_->android();
        services.analytics = &platform_->analytics();
        services.messaging = &platform_->messaging();
        services.dependencies = &platform_->dependencies();
        services.remoteConfigUrl = options_.remoteConfigUrl;
        services.showSplash = options_.splash;
        // A loopback address is the development backend: no minimum interval between fetches.
        if (options_.remoteConfigUrl.rfind("http://", 0) == 0) services.remoteConfigIntervalSeconds = 0;
        if (!adSdk_) {
            // Ads on their own thread and the machine's clock (not the script's shifted one), shown
            // as test ads that the player closes.
            host::adnet::SimMediationSdk::Options ao;
            ao.mode = host::adnet::SimMediationSdk::Mode::Threaded;
            ao.viewer = host::adnet::SimMediationSdk::Viewer::Interactive;
            if (headless_) {
                adFrameClock_.set(clock_.now_utc_ms());
                ao.mode = host::adnet::SimMediationSdk::Mode::Deterministic;
                ao.viewer = host::adnet::SimMediationSdk::Viewer::Auto;
                ao.clock = &adFrameClock_;
            }
            ao.seed = options_.seed;
            if (adSettings_.profile) ao.profile = *adSettings_.profile;
            // The SDK reports the player's country once it is initialised, as a real one would.
            if (!options_.country.empty()) ao.profile.country = options_.country;
            adSdk_ = std::make_unique<host::adnet::SimMediationSdk>(std::move(ao));
            // The in-house AdMob plugins of networks 0 and 10, run the same way.
            for (int i = 0; i < 2; ++i) {
                host::adnet::SimAdmobMyPlugin::Options po;
                po.mode = headless_ ? host::adnet::SimAdmobMyPlugin::Mode::Deterministic
                                    : host::adnet::SimAdmobMyPlugin::Mode::Threaded;
                po.viewer = headless_ ? host::adnet::SimAdmobMyPlugin::Viewer::Auto
                                      : host::adnet::SimAdmobMyPlugin::Viewer::Interactive;
                if (headless_) po.clock = &adFrameClock_;
                if (adSettings_.admobProfile) po.profile = *adSettings_.admobProfile;
                po.seed = options_.seed ^ (i == 0 ? 0xad0b0ULL : 0xad0b10ULL);
                (i == 0 ? admobSdk_ : admobLowSdk_) =
                    std::make_unique<host::adnet::SimAdmobMyPlugin>(std::move(po));
            }
            adOverlay_ = std::make_unique<present::TestAdOverlay>(std::vector<host::adnet::AdScreenSource*>{
                adSdk_.get(), admobSdk_.get(), admobLowSdk_.get(), &platform_->android().appOpenAd()});
        }
        services.mediation = adSdk_.get();
        services.admobMy = admobSdk_.get();
        services.admobMyLow = admobLowSdk_.get();
        StartupTrace::mark("ad stand-ins");
        Quelvane::GameSceneRefs refs = Quelvane::BuildGameScene(*scene_, services);
        StartupTrace::mark("game scene");
        if (refs.ads && adTrace_.is_open()) {
            engine::Scene* scene = scene_.get();
            refs.ads->setTraceSink([this, scene](const zephra::sdk::AdTraceRecord& r) {
                adTrace_ << Quelvane::AdTraceLine(r, 0, scene->time().time) << '\n';
                adTrace_.flush();
            });
        }
    } else
#endif
    {
        present::DemoScene::Options demo;
        demo.seed = options_.seed;
        present::DemoScene::Build(*scene_, demo);
    }
#ifdef QV_HAS_GAME_SCENE
    if (!options_.demo) Quelvane::RefreshAudioClips(*scene_);
#endif
    fit();
#ifdef QV_HAS_GAME_SCENE
    // One frame finishes loading (the main menu comes up); then the advertising keys given on the
    // command line arrive, as the remote configuration would deliver them.
    if (!options_.demo) {
        scene_->Step(engine::kFixedStep);
        StartupTrace::mark("loading frame");
        if (!adSettings_.configDocument.empty() &&
            !zephra::sdk::AdsConfigReader::readDocument(adSettings_.configDocument))
            std::fprintf(stderr, "quelvane: the ads configuration %s was refused (see the log)\n",
                         options_.adsConfig.c_str());
    }
#endif
}

void DesktopGame::fit() {
    present::Renderer::FitScene(*scene_, window_.width(), window_.height());
    router_->setView(window_.layout(), window_.windowWidth(), window_.windowHeight());
    // Fitting gave the UI the whole picture again.
    bannerInset_.invalidate();
    followBanner();
}

void DesktopGame::followBanner() {
    if (!scene_) return;
    static const host::adnet::BannerView kNone{};
    bannerInset_.apply(*scene_, adOverlay_ ? adOverlay_->banner() : kNone, window_.width(), window_.height());
}

bool DesktopGame::press(const std::string& path) {
    return engine::ui::UiProbe::PressButton(*scene_, path);
}

bool DesktopGame::tap(float x, float y) {
    // A test ad on screen takes the tap, as it takes the mouse.
    if (adOverlay_) {
        adOverlay_->update();
        if (adOverlay_->pointerDown({x, y}, window_.width(), window_.height())) {
            adOverlay_->pointerUp({x, y}, window_.width(), window_.height());
            return true;
        }
    }
    router_->pointerDown(0, {x, y});
    router_->pointerUp(0, {x, y});
    return true;
}

bool DesktopGame::advanceClock(double hours) {
    clock_.advance_hours(hours);
    return true;
}

bool DesktopGame::key(const std::string& name) {
    SDL_Keycode code = present::InputRouter::KeyFromName(name.c_str());
    if (code == 0) {
        engine::log::warning("script: unknown key \"" + name + "\"");
        return false;
    }
    if (code == SDLK_F11) {
        window_.toggleFullscreen();
        return true;
    }
    if (code == SDLK_F1) {
        toggleConsole();
        return true;
    }
    if (adOverlay_) {
        adOverlay_->update();
        if (adOverlay_->covering()) {
            // The ad has the screen: Escape is its back key, other keys go nowhere.
            if (code == SDLK_ESCAPE) adOverlay_->back();
            return true;
        }
    }
    router_->key(code, true);
    pendingKeyUp_ = code;
    if (code == SDLK_ESCAPE) present::RunPause::Back(*scene_);
    return true;
}

void DesktopGame::toggleConsole() {
    const zephra::sdk::SDKManager* sdk = zephra::sdk::SDKManager::Instance;
    if (!sdk || !sdk->developerConsole().visible()) {
        engine::log::info("console: the developer console is switched off for this game");
        return;
    }
    console_.toggle();
}

void DesktopGame::drawConsole() {
    if (!console_.open()) return;
    const zephra::sdk::SDKManager* sdk = zephra::sdk::SDKManager::Instance;
    if (!sdk || !sdk->developerConsole().visible()) return;
    // Only while the player has it open: a copy of the kept lines each drawn frame.
    consoleLines_.clear();
    for (auto& l : sdk->developerConsole().lines()) consoleLines_.push_back({l.level, std::move(l.text)});
    console_.draw(window_.renderer(), renderer_.text(), consoleLines_, window_.width(), window_.height());
}

bool DesktopGame::screenshot(const std::string& path) {
    if (adOverlay_) adOverlay_->update();
    followBanner();
    renderer_.draw(*scene_);
    if (adOverlay_) {
        adOverlay_->draw(window_.renderer(), renderer_.text(), window_.width(), window_.height());
    }
    drawConsole();
    StartupTrace::mark("drawn");
    const bool saved = present::Screenshot::Save(window_.renderer(), path);
    StartupTrace::mark("screenshot written");
    return saved;
}

bool DesktopGame::shown(const std::string& path) {
    engine::GameObject* g = scene_->Find(path);
    return g && g->activeInHierarchy();
}

bool DesktopGame::focus(bool back) {
    if (!scene_) return false;
    // Only a change counts: the window gets its focus once or twice as it opens, which is no return.
    if (back == inForeground_) return true;
    inForeground_ = back;
    // A run pauses with its pause panel, which stays up until the player resumes; while a test ad
    // is up the ad has the screen (an interstitial has stopped the run already).
    if (!back && options_.pauseOnFocusLoss && !adCovering_) present::RunPause::FocusLost(*scene_);
#ifdef QV_HAS_GAME_SCENE
    // While a test ad is up the app is already out of the foreground (followAds).
    if (!adCovering_) Quelvane::SendAppFocus(*scene_, platform_ ? &platform_->android() : nullptr, back);
#endif
    return true;
}

bool DesktopGame::busy() {
    auto* web = scene_ ? scene_->find_system<engine::WebRequests>() : nullptr;
    return (web && web->client().in_flight() > 0) || Myapi::LogEventApi::Instance().sending();
}

bool DesktopGame::dump() {
    std::printf("{\"frame\":%lld,\"time\":%.3f,\"objects\":%zu,\"drawn\":%d,\"widgets\":%d}\n",
                static_cast<long long>(scene_->time().frameCount), scene_->time().time,
                scene_->object_count(), renderer_.stats().objects, renderer_.stats().widgets);
    std::fflush(stdout);
    return true;
}

void DesktopGame::stepAds() {
    if (!headless_ || !adSdk_) return;
    ++adFrames_;
    const int64_t elapsed = adFrames_ * 1000 / 60;
    adFrameClock_.advance_ms(elapsed - adElapsedMs_);
    adElapsedMs_ = elapsed;
    adSdk_->pump();
    if (admobSdk_) admobSdk_->pump();
    if (admobLowSdk_) admobLowSdk_->pump();
}

void DesktopGame::followAds() {
    if (!adOverlay_) return;
    adOverlay_->update();
    followBanner();
    const bool covering = adOverlay_->covering();
    // A press held when the ad came up must not click the game once it goes.
    if (covering && !adCovering_) router_->releaseAll();
    const bool changed = covering != adCovering_;
    adCovering_ = covering;
    audio_.setHeld(covering);
#ifdef QV_HAS_GAME_SCENE
    // On a phone a full-screen ad is a screen of its own: the app leaves the foreground while it is
    // up and comes back when it closes (the ad watchdogs count on that). The window's own focus
    // changes meanwhile are the ad's business (focus() leaves them out).
    if (changed && scene_ && !options_.demo)
        Quelvane::SendAppFocus(*scene_, platform_ ? &platform_->android() : nullptr, !covering);
#endif
}

void DesktopGame::frame(double realSeconds) {
    followAds();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (adOverlay_ &&
            adOverlay_->handle(e, window_.layout(), window_.windowWidth(), window_.windowHeight()))
            continue;
        switch (router_->handle(e)) {
            case present::InputRouter::Action::Quit:
                quit_ = true;
                break;
            case present::InputRouter::Action::ToggleFullscreen:
                window_.toggleFullscreen();
                break;
            case present::InputRouter::Action::ToggleConsole:
                toggleConsole();
                break;
            case present::InputRouter::Action::Resized:
                // The renderer lets go of its textures before the window replaces the SDL renderer
                // that owns them (they would be freed under it otherwise).
                renderer_.set_target(nullptr);
                window_.syncToWindow();
                renderer_.set_target(window_.renderer(), window_.surface());
                fit();
                break;
            case present::InputRouter::Action::FocusLost:
                focus(false);
                break;
            case present::InputRouter::Action::Back:
                present::RunPause::Back(*scene_);
                break;
            case present::InputRouter::Action::FocusGained:
                focus(true);
                break;
            case present::InputRouter::Action::None:
                break;
        }
    }
    int steps = stepper_.advance(realSeconds);
    for (int i = 0; i < steps && !quit_; ++i) {
        if (script_) {
            script_->update(engine::kFixedStep, *this);
            if (script_->finished()) quit_ = true;
        }
        // While a test ad's screen is up the app is in the background, as on a phone: its frames
        // wait (the ad stand-ins and the clock go on) and the ad's outcomes arrive when it is back.
        if (!adCovering_) scene_->Step(engine::kFixedStep);
        if (!shotTaken_) StartupTrace::mark("frame step");
        stepAds();
        followAds();
        if (pendingKeyUp_ != 0) {
            router_->key(pendingKeyUp_, false);
            pendingKeyUp_ = 0;
        }
        played_ += engine::kFixedStep;
        if (!options_.screenshot.empty() && !shotTaken_ && played_ + 1e-9 >= options_.screenshotAt) {
            shotTaken_ = true;
            if (!screenshot(options_.screenshot)) {
                std::fprintf(stderr, "quelvane: the screenshot could not be written to %s\n",
                             options_.screenshot.c_str());
                shotFailed_ = true;
                quit_ = true;
            }
            // Unseen, the picture was the point: with no script or end time to wait for, stop.
            if (headless_ && !script_ && options_.quitAfter < 0) quit_ = true;
        }
        if (options_.quitAfter >= 0 && played_ + 1e-9 >= options_.quitAfter) quit_ = true;
    }
    // Without a display nobody sees the frames: they are drawn only for screenshots, so a
    // script runs through minutes of play quickly.
    followAds();
    if (!headless_) {
        renderer_.draw(*scene_);
        if (adOverlay_)
            adOverlay_->draw(window_.renderer(), renderer_.text(), window_.width(), window_.height());
        drawConsole();
        window_.present();
    }
}

int DesktopGame::run() {
    if (!start()) return 1;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!quit_) {
        Uint64 now = SDL_GetPerformanceCounter();
        double real = static_cast<double>(now - last) / freq;
        last = now;
        // Without a display the game runs one step per frame as fast as it can (the same frames
        // every time, for screenshots and scripts); with one it keeps to real time at 60 fps.
        frame(headless_ ? engine::kFixedStep : real);
        audio_.firstFrameShown();
        if (!headless_) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            if (spent < engine::kFixedStep)
                SDL_Delay(static_cast<Uint32>((engine::kFixedStep - spent) * 1000.0));
        }
    }
    if (script_ && script_->failures() > 0) {
        std::fprintf(stderr, "quelvane: %d script command(s) failed\n", script_->failures());
        return 3;
    }
    if (shotFailed_) return 4;
    if (!options_.screenshot.empty() && !shotTaken_) {
        std::fprintf(stderr,
                     "quelvane: the game ended after %.2f s of play, before --screenshot-at %.2f; no "
                     "screenshot was written to %s\n",
                     played_, options_.screenshotAt, options_.screenshot.c_str());
        return 4;
    }
    return 0;
}

}  // namespace qvapp

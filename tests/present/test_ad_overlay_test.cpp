// The desktop's test-ad screen over the simulated mediation SDK: what it draws for each state of
// an ad, where the banner strip goes, and how taps and the back key reach the SDK (and not the game).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/image/Image.h"
#include "engine/time/Clock.h"
#include "host/adnet/SimMediationSdk.h"
#include "present/Screenshot.h"
#include "present/TestAdOverlay.h"
#include "present/TextCache.h"
#include "tests/host/adnet/RecordingListener.h"

namespace {

using host::adnet::AdFormat;
using host::adnet::AdProfile;
using host::adnet::BannerPosition;
using host::adnet::BannerView;
using host::adnet::SimMediationSdk;
using present::TestAdOverlay;

// One size serves the surface, the layouts and the pointer and finger positions; a tap hits the
// button it aims at because both sides use the same width and height.
constexpr int kW = 270, kH = 480;

// Equal minimum and maximum times, a sure fill and no display failure or random click leave
// nothing to chance: initialising takes 10 ms, a load 100 ms and the countdown 5 s. The waits in
// the tests are chosen to outlast these values, so a change here means checking them too. The
// single source fixes the network name that the screen shows.
AdProfile fixedProfile(const char* source) {
    AdProfile p;
    p.initMinMs = p.initMaxMs = 10;
    for (auto& f : p.formats) {
        f.fill = 1;
        f.latencyMinMs = f.latencyMaxMs = 100;
        f.displayFailure = 0;
        f.clickRate = 0;
        f.countdownSeconds = 5;
        f.sources = {{source, 1}};
    }
    return p;
}

// Time and state flow one way: advance() moves the fake clock and pumps the SDK, update() lets the
// overlay take over the SDK's state, and draw() paints it into a software surface. Taps go back
// through the overlay to the SDK, whose callbacks the recording listener collects. An event can
// therefore need another advance() after the tap, and a changed ad needs update() before ad() is
// read.
class TestAdOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimMediationSdk::Options o;
        o.mode = SimMediationSdk::Mode::Deterministic;
        o.viewer = SimMediationSdk::Viewer::Interactive;
        o.clock = &clock;
        o.profile = fixedProfile("Google AdMob");
        sdk = std::make_unique<SimMediationSdk>(o);
        events = std::make_shared<adnet_test::RecordingListener>();
        sdk->addListener(events);
        sdk->setSdkKey("key");
        sdk->initialize();
        // Initialising takes 10 ms in the profile, so it is over before the overlay is made and
        // before a test loads an ad.
        advance(50);
        overlay = std::make_unique<TestAdOverlay>(sdk.get());
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        // The renderer is made only if the surface exists, so the one assertion on it catches a
        // failure of either.
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        ASSERT_NE(sdl, nullptr);
        text.open();
        text.set_renderer(sdl);
    }
    void TearDown() override {
        // The order matters: the text cache lets go of the renderer first, because SDL textures do
        // not outlive the renderer that made them, and the surface goes last because the renderer
        // draws into it. The null checks are needed since gtest runs TearDown even after a fatal
        // failure in SetUp.
        text.set_renderer(nullptr);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    // Moves in steps of 10 ms with a pump after each, so timers that follow from one another fire
    // in turn and not in one jump. A time that is no multiple of 10 is rounded up: 25 ms becomes
    // three steps, 30 ms.
    void advance(int64_t ms) {
        for (int64_t t = 0; t < ms; t += 10) {
            clock.advance_ms(10);
            sdk->pump();
        }
    }
    // Loads, waits 200 ms for the 100 ms load, shows, and gives the ad 400 ms to come up. Those
    // 400 ms can already count against the 5 s countdown, which is why the tests still read "5 s"
    // right after this call. Any format other than Rewarded is shown as an interstitial.
    void showUp(AdFormat format) {
        if (format == AdFormat::Rewarded) {
            sdk->loadRewardedAd("rw-1");
            advance(200);
            sdk->showRewardedAd("rw-1");
        } else {
            sdk->loadInterstitial("inter-1");
            advance(200);
            sdk->showInterstitial("inter-1");
        }
        advance(400);
        overlay->update();
        ASSERT_TRUE(overlay->covering());
    }
    // A tap (press and release) at the centre of `r`; whether the overlay took it.
    bool tap(const SDL_FRect& r) {
        const engine::Vec2 p{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        const bool down = overlay->pointerDown(p, kW, kH);
        // The release is sent even when the press was refused, so no half tap is left behind in
        // the overlay; the tap counts as taken only if both halves were.
        const bool up = overlay->pointerUp(p, kW, kH);
        overlay->update();
        return down && up;
    }
    engine::Image draw() {
        // Clearing to black first means that a pixel the overlay does not paint keeps one known
        // colour, which the tests compare against.
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        overlay->update();
        overlay->draw(sdl, text, kW, kH);
        return present::Screenshot::Capture(sdl);
    }
    // Looks for a part of a drawn text, so the label may hold more than the needle. The list
    // belongs to the latest draw (it is empty after a draw with nothing up), so call draw() before
    // asking.
    bool drew(const std::string& needle) const {
        for (const std::string& t : overlay->drawnTexts())
            if (t.find(needle) != std::string::npos) return true;
        return false;
    }

    // The SDK holds a pointer to the clock and the overlay one to the SDK. Members are destroyed
    // in reverse order, so this order keeps each of them alive for as long as its user.
    engine::FakeClock clock;
    std::unique_ptr<SimMediationSdk> sdk;
    std::shared_ptr<adnet_test::RecordingListener> events;
    std::unique_ptr<TestAdOverlay> overlay;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    present::TextCache text;
};

TEST_F(TestAdOverlayTest, AnInterstitialIsLabelledCountsDownAndClosesOnlyAfterItsCountdown) {
    showUp(AdFormat::Interstitial);
    engine::Image img = draw();
    EXPECT_TRUE(drew("TEST AD"));
    EXPECT_TRUE(drew("Google AdMob"));
    EXPECT_TRUE(drew("Close in 5 s"));
    // The whole picture is covered (nothing of the cleared black is left at the corners).
    EXPECT_NE(img.pixel(2, kH - 3), img.pixel(kW / 2, kH / 2));
    const auto l = TestAdOverlay::LayoutFor(kW, kH);
    EXPECT_TRUE(tap(l.close));  // taken, but too early: the ad stays
    EXPECT_TRUE(overlay->covering());
    // The centre of this square is (10, 470), in the bottom left corner of the 270 x 480 window.
    EXPECT_TRUE(tap({0, kH - 20.0f, 20, 20}));  // anywhere else is taken too, and does nothing
    // Together with the 400 ms from showUp this is past the 5 s countdown, so the same button that
    // was refused before now closes the ad.
    advance(5000);
    draw();
    EXPECT_TRUE(drew("You may close the ad"));
    EXPECT_TRUE(tap(l.close));
    EXPECT_FALSE(overlay->covering());
    // The overlay stops covering at once, but the listener hears of the closing only as the SDK is
    // pumped.
    advance(200);
    EXPECT_TRUE(events->has("inter_hidden"));
}

TEST_F(TestAdOverlayTest, ClosingARewardedAdEarlyAsksAndThenGivesNoReward) {
    showUp(AdFormat::Rewarded);
    const auto l = TestAdOverlay::LayoutFor(kW, kH);
    draw();
    EXPECT_TRUE(drew("Reward in 5 s"));
    // Before the countdown ends, the close button of a rewarded ad raises a question instead of
    // closing; keep goes back to the ad and leave ends it.
    EXPECT_TRUE(tap(l.close));
    draw();
    EXPECT_TRUE(drew("Close this ad?"));
    EXPECT_TRUE(tap(l.keep));
    EXPECT_FALSE(overlay->ad().asking);
    EXPECT_TRUE(overlay->covering());
    EXPECT_TRUE(tap(l.creative));  // a click on the ad itself
    // Two pumps, enough for the click to reach the listener.
    advance(20);
    EXPECT_TRUE(events->has("rw_clicked"));
    // The earlier "keep" does not count for later: closing early asks again, and only then does
    // "leave" end the ad.
    EXPECT_TRUE(tap(l.close));
    EXPECT_TRUE(tap(l.leave));
    EXPECT_FALSE(overlay->covering());
    // Twice the countdown passes after the ad is gone, so a reward that a timer still owed would
    // show up here.
    advance(10000);
    EXPECT_FALSE(events->has("rw_reward"));
    EXPECT_TRUE(events->has("rw_hidden"));
}

TEST_F(TestAdOverlayTest, ARewardedAdWatchedToItsEndEarnsThenClosesWithoutAsking) {
    showUp(AdFormat::Rewarded);
    // 400 ms from showUp and 5100 ms here make 5.5 s, past the 5 s countdown. With the reward
    // earned, closing no longer raises the question.
    advance(5100);
    draw();
    EXPECT_TRUE(drew("Reward earned"));
    EXPECT_TRUE(events->has("rw_reward"));
    EXPECT_TRUE(overlay->back());  // the back key closes it like the button
    EXPECT_FALSE(overlay->covering());
}

TEST_F(TestAdOverlayTest, TheBackKeyOnTheQuestionKeepsWatching) {
    showUp(AdFormat::Rewarded);
    // The first press acts like the close button and raises the question; the second answers it
    // like "keep", so pressing back repeatedly never gives up the reward.
    EXPECT_TRUE(overlay->back());
    overlay->update();
    EXPECT_TRUE(overlay->ad().asking);
    EXPECT_TRUE(overlay->back());
    overlay->update();
    EXPECT_FALSE(overlay->ad().asking);
    EXPECT_TRUE(overlay->covering());
}

TEST_F(TestAdOverlayTest, TheQuestionStopsTheRewardedCountdownUntilItIsAnswered) {
    showUp(AdFormat::Rewarded);
    const auto l = TestAdOverlay::LayoutFor(kW, kH);
    // At most 2.4 s of the 5 s are gone now, which leaves at least 2.6 s, shown as "3 s".
    advance(2000);
    EXPECT_TRUE(tap(l.close));
    ASSERT_TRUE(overlay->ad().asking);
    draw();
    EXPECT_TRUE(drew("Reward in 3 s"));
    // The exact remainder is kept because the text shows whole seconds and would hide a countdown
    // that crept on by a fraction behind the question.
    const double left = overlay->ad().remainingSeconds;
    ASSERT_GT(left, 2.0);
    // A long look at the question: the video and its countdown wait.
    advance(10000);
    draw();
    EXPECT_TRUE(drew("Reward in 3 s"));
    EXPECT_DOUBLE_EQ(overlay->ad().remainingSeconds, left);
    EXPECT_FALSE(events->has("rw_reward")) << "no reward earned behind the question";
    EXPECT_FALSE(overlay->ad().rewardEarned);
    EXPECT_TRUE(tap(l.keep));
    // Runs to just short of the end: with 2.6 s left this is 2500 ms, still without a reward, and
    // the 200 ms further on cross the end. A countdown that restarted at 5 s would not be over by
    // then, and one that had run on behind the question would have paid too early.
    advance(static_cast<int64_t>(left * 1000) - 100);
    EXPECT_FALSE(events->has("rw_reward"));
    overlay->update();
    EXPECT_GT(overlay->ad().remainingSeconds, 0.0);
    advance(200);
    EXPECT_TRUE(events->has("rw_reward")) << "the countdown went on from where it stopped";
    draw();
    EXPECT_TRUE(drew("Reward earned"));
}

// An SDL finger event at a point of the kW x kH window (SDL gives fingers as fractions of it).
SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // The point is turned into SDL's 0 to 1 range: (135, 288) in the 270 x 480 window becomes
    // (0.5, 0.6).
    e.tfinger.x = x / static_cast<float>(kW);
    e.tfinger.y = y / static_cast<float>(kH);
    return e;
}

TEST_F(TestAdOverlayTest, AFingerOnTheBannerStripIsTakenLikeTheMouseAndElsewhereReachesTheGame) {
    sdk->createBanner("bn-1", BannerPosition::TopCenter);
    // Shown before its load is done; the 200 ms that follow cover the 100 ms load, and the banner
    // must then be visible without a second call.
    sdk->showBanner("bn-1");
    advance(200);
    overlay->update();
    ASSERT_TRUE(overlay->banner().visible);
    const present::FrameLayout layout = present::FrameLayout::For(kW, kH);
    const SDL_FRect strip = TestAdOverlay::BannerRect(overlay->banner(), kW, kH, TestAdOverlay::DpiFor(kW));
    const float sx = strip.x + strip.w * 0.5f, sy = strip.y + strip.h * 0.5f;

    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = static_cast<int>(sx);
    mouse.button.y = static_cast<int>(sy);
    EXPECT_TRUE(overlay->handle(mouse, layout, kW, kH));
    // Only the type changes, so the release lands on the same point as the press.
    mouse.type = SDL_MOUSEBUTTONUP;
    EXPECT_TRUE(overlay->handle(mouse, layout, kW, kH));

    // The same tap with a finger, and the mouse events SDL makes of it (the router ignores those).
    mouse.button.which = SDL_TOUCH_MOUSEID;
    mouse.type = SDL_MOUSEBUTTONDOWN;
    // SDL also reports a touch as mouse events marked SDL_TOUCH_MOUSEID. Were they taken as well
    // as the finger events, one touch would count as two taps.
    EXPECT_FALSE(overlay->handle(mouse, layout, kW, kH));
    // From here finger 4 belongs to the overlay until it lifts. Ownership goes by finger id:
    // finger 5 is refused on the way down and up although 4 is still held, and a motion of 4 is
    // still taken.
    EXPECT_TRUE(overlay->handle(fingerEvent(SDL_FINGERDOWN, 4, sx, sy), layout, kW, kH));
    // A second finger on the arena meanwhile is the game's, down and up.
    EXPECT_FALSE(overlay->handle(fingerEvent(SDL_FINGERDOWN, 5, kW * 0.5f, kH * 0.6f), layout, kW, kH));
    EXPECT_FALSE(overlay->handle(fingerEvent(SDL_FINGERUP, 5, kW * 0.5f, kH * 0.6f), layout, kW, kH));
    EXPECT_TRUE(overlay->handle(fingerEvent(SDL_FINGERMOTION, 4, sx + 2, sy), layout, kW, kH));
    EXPECT_TRUE(overlay->handle(fingerEvent(SDL_FINGERUP, 4, sx + 2, sy), layout, kW, kH));
    // Finger 4 has lifted, so nothing is held any more and a new finger outside the strip goes to
    // the game.
    EXPECT_FALSE(overlay->handle(fingerEvent(SDL_FINGERDOWN, 6, kW * 0.5f, kH * 0.6f), layout, kW, kH));
}

TEST_F(TestAdOverlayTest, AFingerOnAFullScreenAdPressesItsButtons) {
    showUp(AdFormat::Interstitial);
    // Past the 5 s countdown, so the close button works and a tap that leaves the ad up could not
    // be blamed on the time.
    advance(5100);
    overlay->update();
    ASSERT_TRUE(overlay->ad().canClose);
    const present::FrameLayout layout = present::FrameLayout::For(kW, kH);
    const auto l = TestAdOverlay::LayoutFor(kW, kH);
    const float cx = l.close.x + l.close.w * 0.5f, cy = l.close.y + l.close.h * 0.5f;
    EXPECT_TRUE(overlay->handle(fingerEvent(SDL_FINGERDOWN, 1, cx, cy), layout, kW, kH));
    // The press alone changes nothing; the button acts on release.
    EXPECT_TRUE(overlay->covering());
    EXPECT_TRUE(overlay->handle(fingerEvent(SDL_FINGERUP, 1, cx, cy), layout, kW, kH));
    EXPECT_FALSE(overlay->covering()) << "closed by the finger's tap";
}

TEST_F(TestAdOverlayTest, WithNothingUpNothingIsDrawnAndNoTapIsTaken) {
    engine::Image before = draw();
    EXPECT_TRUE(overlay->drawnTexts().empty());
    EXPECT_FALSE(overlay->pointerDown({kW / 2.0f, kH / 2.0f}, kW, kH));
    EXPECT_FALSE(overlay->pointerUp({kW / 2.0f, kH / 2.0f}, kW, kH));
    // False tells the caller that the back key was not used here and is free for the game.
    EXPECT_FALSE(overlay->back());
    // Centre and corner share one colour, as they do when nothing is painted over the cleared
    // picture.
    EXPECT_EQ(before.pixel(kW / 2, kH / 2), before.pixel(1, 1));
}

TEST_F(TestAdOverlayTest, AShownBannerIsALabelledStripThatTakesOnlyItsOwnTaps) {
    sdk->createBanner("bn-1", BannerPosition::TopCenter);
    advance(200);
    // Here the banner is shown after its load has finished, the other order from the finger test.
    sdk->showBanner("bn-1");
    advance(20);
    engine::Image img = draw();
    EXPECT_TRUE(drew("Test banner"));
    EXPECT_TRUE(drew("Google AdMob"));
    const SDL_FRect strip = TestAdOverlay::BannerRect(overlay->banner(), kW, kH, TestAdOverlay::DpiFor(kW));
    EXPECT_FLOAT_EQ(strip.y, 0);
    EXPECT_NE(img.pixel(kW / 2, static_cast<int>(strip.h * 0.25f)), img.pixel(kW / 2, kH / 2));
    // Four pixels below the strip the picture is still background, so the strip paints no further
    // down than the rectangle that decides which taps it takes.
    EXPECT_EQ(img.pixel(kW / 2, static_cast<int>(strip.h) + 4), img.pixel(kW / 2, kH / 2));
    EXPECT_TRUE(overlay->pointerDown({kW / 2.0f, strip.h * 0.5f}, kW, kH));
    EXPECT_TRUE(overlay->pointerUp({kW / 2.0f, strip.h * 0.5f}, kW, kH));
    EXPECT_FALSE(overlay->pointerDown({kW / 2.0f, kH / 2.0f}, kW, kH));
    sdk->hideBanner("bn-1");
    draw();
    EXPECT_TRUE(overlay->drawnTexts().empty());
}

TEST(TestAdOverlayLayout, TheBannerStripFollowsTheBannerManagersSizes) {
    struct Case {
        const char* name;
        // -1 stands for a banner without a width of its own, which spans the window.
        float widthDp;
        BannerPosition pos;
        int w, h;
        float dpi;
        SDL_FRect expected;
    };
    // 50 dp tall plus 2 px; with a width, that many dp plus 4 px, centred.
    const float hw = 480.0f * 320.0f / 160.0f + 4.0f;
    // At 480 dpi one dp is 480 / 160 = 3 px, so the height is 50 * 3 + 2 = 152. The 320 dp banner
    // is 320 * 3 + 4 = 964 px wide and starts at (1080 - 964) / 2 = 58. The full-width rows get
    // exactly the window's width, without the extra 4 px. In the 540 px window a height of 77 = 75
    // + 2 means 1.5 px per dp, so DpiFor(540) has to be 240.
    const Case cases[] = {
        {"adaptive top", -1, BannerPosition::TopCenter, 1080, 1920, 480, {0, 0, 1080, 152}},
        {"adaptive bottom", -1, BannerPosition::BottomCenter, 1080, 1920, 480, {0, 1920 - 152, 1080, 152}},
        {"320 dp top", 320, BannerPosition::TopCenter, 1080, 1920, 480, {(1080 - hw) / 2, 0, hw, 152}},
        {"desktop window",
         -1,
         BannerPosition::TopCenter,
         540,
         960,
         TestAdOverlay::DpiFor(540),
         {0, 0, 540, 77}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the checks below share their lines.
        SCOPED_TRACE(c.name);
        BannerView v;
        v.visible = v.filled = true;
        v.widthDp = c.widthDp;
        v.position = c.pos;
        const SDL_FRect r = TestAdOverlay::BannerRect(v, c.w, c.h, c.dpi);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.w, c.expected.w);
        EXPECT_FLOAT_EQ(r.h, c.expected.h);
    }
}

TEST_F(TestAdOverlayTest, SdlEventsWhileAnAdIsUpNeverReachTheGame) {
    present::FrameLayout layout = present::FrameLayout::For(kW, kH);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = kW / 2;
    e.button.y = kH / 2;
    // The same press is offered twice, first with no ad and then with one up, so the ad alone
    // explains the different answer.
    overlay->update();
    EXPECT_FALSE(overlay->handle(e, layout, kW, kH));  // no ad: the game gets it
    showUp(AdFormat::Interstitial);
    EXPECT_TRUE(overlay->handle(e, layout, kW, kH));
    e.type = SDL_MOUSEBUTTONUP;
    EXPECT_TRUE(overlay->handle(e, layout, kW, kH));
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_SPACE;
    // A key is taken too although the ad has no use for space; otherwise the game would react
    // behind the ad.
    EXPECT_TRUE(overlay->handle(k, layout, kW, kH));
}

}  // namespace

namespace {

// A stand-in whose screen a test sets by hand, counting the actions it receives.
class HandSource final : public host::adnet::AdScreenSource {
public:
    // Tests write these two directly. The getters hand out copies, so the overlay sees a change
    // when it next asks.
    host::adnet::FullScreenAd ad;
    host::adnet::BannerView banner;
    int closes = 0, clicks = 0;
    host::adnet::FullScreenAd fullScreenAd() const override { return ad; }
    host::adnet::BannerView bannerView() const override { return banner; }
    // Takes its own ad down, as closing would, so the overlay can stop covering after the tap.
    bool pressClose() override {
        ++closes;
        ad.up = false;
        return true;
    }
    // Declines and counts nothing: the ad in the test below can be closed at once, so no question
    // comes up.
    bool answerClose(bool) override { return false; }
    bool pressAd() override {
        ++clicks;
        return true;
    }
};

// The ad and the banner come from different sources at the same time, and the null entry between
// them has to be skipped. A tap goes to the source whose ad is up, not to the first one in the
// list.
TEST(TestAdOverlaySources, TheStandInWithAnAdUpOwnsTheScreenAndGetsTheTaps) {
    HandSource quiet, showing;
    quiet.banner.visible = quiet.banner.filled = true;
    quiet.banner.networkName = "Quiet banner";
    showing.ad.up = true;
    showing.ad.canClose = true;
    showing.ad.networkName = "Second network";
    TestAdOverlay overlay({&quiet, nullptr, &showing});
    overlay.update();
    ASSERT_TRUE(overlay.covering());
    EXPECT_EQ(overlay.ad().networkName, "Second network");
    EXPECT_EQ(overlay.banner().networkName, "Quiet banner");
    const auto l = TestAdOverlay::LayoutFor(kW, kH);
    // Points 5 px inside the top left corner of the ad's picture and of its close button.
    const engine::Vec2 c{l.creative.x + 5, l.creative.y + 5}, x{l.close.x + 5, l.close.y + 5};
    EXPECT_TRUE(overlay.pointerDown(c, kW, kH));
    EXPECT_TRUE(overlay.pointerUp(c, kW, kH));
    EXPECT_TRUE(overlay.pointerDown(x, kW, kH));
    EXPECT_TRUE(overlay.pointerUp(x, kW, kH));
    EXPECT_EQ(showing.clicks, 1);
    EXPECT_EQ(showing.closes, 1);
    EXPECT_EQ(quiet.clicks + quiet.closes, 0);
    EXPECT_FALSE(overlay.covering());
}

}  // namespace

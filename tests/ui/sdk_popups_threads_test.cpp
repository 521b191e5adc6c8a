// The start-up object's popups: the rating popup at its levels and its buttons, the update prompt
// by status and the links it may open, the no-connection warning and its thresholds; the safe-area
// adapter of panels. (The fixture's recording Android side runs on its own thread.)

#include <gtest/gtest.h>

#include <cmath>

#include "engine/device/DeviceInfo.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/StartupFixture.h"
#include "ui/CanvasPropertyOverrider.h"
#include "ui/PopupRateCtl.h"
#include "ui/UpdateGameController.h"

namespace {

// Drives the popups through stored settings, direct calls on sdk and simulated button presses,
// then reads back what is shown, what is stored and what reached the recording Android side. Each
// popup test begins with a start-up object that has run one frame, and the cases of a table share
// that object. Preferences, open popups and recorded calls therefore carry over from case to case,
// which is why cases reset a value or compare with a count taken beforehand. The last two tests
// work without that object: one calls the anchor calculation directly, the other lays out a single
// panel in a scene of its own.
constexpr const char* kRate = "Canvas/PopupRate";
constexpr const char* kUpdate = "Canvas/CanvasUpdate/PopupUpdate";
constexpr const char* kNoConnection = "Canvas/PopupNotConnection";

class SdkPopupsTest : public qvtest::StartupFixture {
protected:
    // The base SetUp has to come first. The step after build({}) runs the object's start and, as
    // no splash is asked for, also ends loading, so the test bodies begin past start-up.
    void SetUp() override {
        StartupFixture::SetUp();
        build({});
        step();
    }
    // Counts the visible On marks of Star1 to Star5. The result says how many are lit, not which
    // ones: stars 1 and 2 give 2, and so would stars 4 and 5.
    int litStars() {
        int n = 0;
        for (int i = 1; i <= 5; ++i)
            n += shown(std::string(kRate) + "/Panel/Stars/Star" + std::to_string(i) + "/On");
        return n;
    }
};

TEST_F(SdkPopupsTest, RatingLevelsFromTheStoredList) {
    struct Case {
        const char* stored;  // null: nothing stored
        int level;
        bool due;
    };
    // Entries match as whole numbers, not as text: with "5,7" level 57 is not due, and with "12,"
    // level 2 is not due although the text contains a 2. A leading comma does not hide the entry
    // after it, so ",12" still makes 12 due.
    const Case cases[] = {
        {nullptr, 3, true},  {nullptr, 6, true},  {nullptr, 30, true}, {nullptr, 40, true},
        {nullptr, 4, false}, {nullptr, 0, false}, {"5,7", 5, true},    {"5,7", 7, true},
        {"5,7", 57, false},  {",12", 12, true},   {"12,", 2, false},   {"", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(default)") + " level " + std::to_string(c.level));
        // A stored list stays in force for the rest of the loop, because nothing here deletes the
        // key. A null case added after a stored one would end the test at the assertion below.
        if (c.stored) {
            engine::prefs().SetString("mem_lv_showrate", c.stored);
        } else {
            ASSERT_FALSE(engine::prefs().HasKey("mem_lv_showrate")) << "default cases come first";
        }
        EXPECT_EQ(sdk->isShowRate(c.level), c.due);
    }
}

TEST_F(SdkPopupsTest, FourOrFiveStarsStartTheReviewAndAnyRatingEndsTheOffers) {
    struct Case {
        int stars;
        size_t reviews;
    };
    for (const Case& c : {Case{5, 1}, Case{4, 1}, Case{3, 0}, Case{1, 0}}) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars");
        // The rating of the case before left 1 here, which makes showRate return false. Writing 0
        // makes the offer possible again without a relaunch.
        engine::prefs().SetInt("is_show_rate", 0);
        // Reviews add up over the cases, so only the growth is compared: when the 3-star case
        // begins the count is already 2 and must stay 2.
        const size_t before = reviews();
        ASSERT_TRUE(sdk->showRate());
        ASSERT_TRUE(shown(kRate));
        EXPECT_EQ(litStars(), 0) << "each showing starts without stars";
        ASSERT_TRUE(press(std::string(kRate) + "/Panel/Stars/Star" + std::to_string(c.stars)));
        EXPECT_EQ(litStars(), c.stars);
        ASSERT_TRUE(press(std::string(kRate) + "/Panel/BtnRate"));
        EXPECT_FALSE(shown(kRate));
        EXPECT_EQ(reviews() - before, c.reviews);
        EXPECT_EQ(engine::prefs().GetInt("is_show_rate", 0), 1);
        EXPECT_FALSE(sdk->showRate()) << "never offered again";
        EXPECT_FALSE(shown(kRate));
    }
}

TEST_F(SdkPopupsTest, ClosingLeavesTheRatingDueAgainAndAStarChoiceCanChange) {
    ASSERT_TRUE(sdk->showRate());
    ASSERT_TRUE(press(std::string(kRate) + "/Panel/Stars/Star5"));
    ASSERT_TRUE(press(std::string(kRate) + "/Panel/Stars/Star2"));
    // Star2 pressed after Star5 has to put stars out again: the later choice replaces the earlier
    // one instead of adding to it.
    EXPECT_EQ(litStars(), 2);
    ASSERT_TRUE(press(std::string(kRate) + "/Panel/BtnClose"));
    EXPECT_FALSE(shown(kRate));
    EXPECT_EQ(reviews(), 0u);
    // Unlike the rate button, the close button leaves this at 0 even though stars were chosen, and
    // that keeps both isShowRate and showRate willing below.
    EXPECT_EQ(engine::prefs().GetInt("is_show_rate", 0), 0);
    EXPECT_TRUE(sdk->isShowRate(6));
    EXPECT_TRUE(sdk->showRate());
    EXPECT_EQ(litStars(), 0);
}

TEST_F(SdkPopupsTest, UpdatePromptByStatus) {
    // Status 0 has a close button and stays up after the update press. Status 1 has one too, but
    // the update press already closes the prompt. Status 2 has none and stays up, so neither
    // button takes it away.
    struct Case {
        int status;
        bool closeButton;
        bool closedByUpdate;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, false}}) {
        SCOPED_TRACE("status " + std::to_string(c.status));
        sdk->showUpdate(4, c.status, "com.quelvane.app", "", "New version 4",
                        "Faster arrows and more levels");
        ASSERT_TRUE(shown(kUpdate));
        EXPECT_EQ(shown(std::string(kUpdate) + "/Panel/BtnClose"), c.closeButton);
        EXPECT_EQ(read(std::string(kUpdate) + "/Panel/TxtTitle"), "New version 4");
        EXPECT_EQ(read(std::string(kUpdate) + "/Panel/TxtDes"), "Faster arrows and more levels");
        ASSERT_TRUE(press(std::string(kUpdate) + "/Panel/BtnUpdate"));
        EXPECT_EQ(shown(kUpdate), !c.closedByUpdate);
        EXPECT_EQ(opened().back(), "market://details?id=com.quelvane.app");
        // Only status 0 gets in here: status 1 is already hidden by the update press, and status 2
        // has no close button to press.
        if (c.closeButton && shown(kUpdate)) {
            ASSERT_TRUE(press(std::string(kUpdate) + "/Panel/BtnClose"));
            EXPECT_FALSE(shown("Canvas/CanvasUpdate")) << "the prompt's parent closes with it";
        }
        // Status 2 is still up at this point and can only be closed by calling the handler
        // directly. For 0 and 1 the prompt is hidden already and the call is a repeat.
        sdk->popupUpdate()->onclickClose();
    }
}

TEST_F(SdkPopupsTest, UpdatePromptIgnoresOldVersionsKeepsShortTextsAndOpensOnlySafeLinks) {
    sdk->showUpdate(2, 0, "com.quelvane.app", "", "Title long enough", "Text long enough");
    EXPECT_FALSE(shown(kUpdate)) << "below version 3 nothing is offered";

    sdk->showUpdate(3, 0, "com.quelvane.app", "", "Hi", "Go");
    ASSERT_TRUE(shown(kUpdate));
    EXPECT_EQ(read(std::string(kUpdate) + "/Panel/TxtTitle"), "Update available")
        << "short texts keep the layout's";

    struct Case {
        const char* gameid;
        const char* link;
        const char* opens;  // null: nothing opened
    };
    // An https or market link is opened unchanged. A javascript or file link opens nothing and
    // does not fall back to the store page, whereas "abc" does, giving the market address built
    // from the game id. The ids of the last two rows, one with & and =, one with dots and a slash
    // in front, lead to no address at all.
    const Case cases[] = {
        {"com.quelvane.app", "https://quelvane.example/update", "https://quelvane.example/update"},
        {"com.quelvane.app", "market://details?id=com.quelvane.next",
         "market://details?id=com.quelvane.next"},
        {"com.quelvane.app", "javascript:alert(1)", nullptr},
        {"com.quelvane.app", "file:///etc/passwd", nullptr},
        {"com.quelvane.app", "abc", "market://details?id=com.quelvane.app"},
        {"com.evil&x=1", "", nullptr},
        {"../com.quelvane", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gameid) + " | " + c.link);
        // With status 0 the prompt is still up from the call before, so each showUpdate must
        // replace the link and game id of an open prompt.
        sdk->showUpdate(3, 0, c.gameid, c.link, "Title long enough", "Text long enough");
        const size_t before = opened().size();
        ASSERT_TRUE(press(std::string(kUpdate) + "/Panel/BtnUpdate"));
        if (c.opens) {
            ASSERT_EQ(opened().size(), before + 1);
            EXPECT_EQ(opened().back(), c.opens);
        } else {
            EXPECT_EQ(opened().size(), before) << "refused";
        }
    }
}

TEST_F(SdkPopupsTest, NoConnectionWarningByReachabilityLaunchesAndLevel) {
    auto& device = scene->system<engine::DeviceInfo>();
    EXPECT_TRUE(sdk->checkConnection("", ""));
    EXPECT_FALSE(shown(kNoConnection)) << "online: no warning";

    device.set_reachability(engine::NetworkReachability::NotReachable);
    EXPECT_TRUE(sdk->checkConnection("", "")) << "an early launch is let through";
    EXPECT_FALSE(shown(kNoConnection));

    // Apart from the texts, this value is all that changes between the call that was let through
    // and the one that warns. Being offline is not enough by itself to bring the warning up.
    engine::prefs().SetInt("cf_count_open_checkcon", 1);
    EXPECT_FALSE(sdk->checkConnection("Oops!", "Short"));
    ASSERT_TRUE(shown(kNoConnection));
    EXPECT_EQ(read(std::string(kNoConnection) + "/Panel/TxtTitle"), "Warning!")
        << "5 characters are too short";
    EXPECT_EQ(read(std::string(kNoConnection) + "/Panel/TxtMsg"),
              "Can't load new levels from server. Please check the connection and try again");
    ASSERT_TRUE(press(std::string(kNoConnection) + "/Panel/BtnOk"));
    EXPECT_FALSE(shown(kNoConnection));

    // Called directly, the popup appears without the reachability and launch checks. "No network"
    // has 10 characters and replaces the title that the 5 of "Oops!" left alone.
    sdk->showPopupNotConnection("No network", "Connect to the internet to continue");
    EXPECT_EQ(read(std::string(kNoConnection) + "/Panel/TxtTitle"), "No network");
    EXPECT_EQ(read(std::string(kNoConnection) + "/Panel/TxtMsg"), "Connect to the internet to continue");
}

}  // namespace

namespace {

TEST(CanvasPropertyOverriderTest, TopAnchorFromTheSafeAreaAndNoDivisionByAZeroScreen) {
    struct Case {
        float safeTop, height, anchor;
    };
    // The anchor is one minus the top inset as a share of the height, kept between 0 and 1: 96 /
    // 1920 is 0.05 and gives 0.95, while 3000 / 1920 is above 1 and ends at 0. A zero or negative
    // height, or an inset that is not a number, gives 1, the full height.
    const Case cases[] = {{0, 1920, 1.0f}, {96, 1920, 0.95f},  {0, 0, 1.0f},
                          {50, -10, 1.0f}, {3000, 1920, 0.0f}, {NAN, 1920, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(zephra::sdk::CanvasPropertyOverrider::topAnchorFor(c.safeTop, c.height), c.anchor)
            << c.safeTop << " / " << c.height;
    }
}

class SafeAreaPanelTest : public qvtest::SceneFixture {};

TEST_F(SafeAreaPanelTest, APanelEndsBelowTheNotchOnItsFirstFrame) {
    auto& ui = engine::ui::UiSystem::Of(*scene);
    ui.SetScreen({1080, 2000});
    // The area runs from y 100 to 1950 on a screen 2000 high, so its two margins differ. The
    // expected 0.95 comes from 100 / 2000; taking the other margin of 50 by mistake would give
    // 0.975.
    ui.SetSafeArea(engine::ui::Rect(0, 100, 1080, 1850));
    engine::GameObject* canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    engine::GameObject* panel = scene->CreateObject("Panel", &canvas->transform());
    auto* rect = panel->AddComponent<engine::ui::RectTransform>();
    rect->Stretch();
    rect->anchorMin = engine::Vec2{0.0f, 0.1f};
    panel->AddComponent<zephra::sdk::CanvasPropertyOverrider>();
    scene->Step();
    EXPECT_FLOAT_EQ(rect->anchorMax.x, 1.0f);
    EXPECT_FLOAT_EQ(rect->anchorMax.y, 0.95f);
    EXPECT_FLOAT_EQ(rect->anchorMin.y, 0.1f) << "the lower anchor stays as laid out";
}

}  // namespace

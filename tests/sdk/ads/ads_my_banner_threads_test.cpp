// The house banner on a button of the test's own: the stored picture and link, the picture taken
// from the loader's cache at 640 x 100, the button not interactable until the picture is there,
// and a press that opens the link only through the platform bridge's checked form. (The Android
// stand-in behind the bridge runs a thread of its own.)

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "host/android/GameUtil.h"
#include "sdk/platform/GameHelper.h"
#include "sdk/platform/ImageLoader.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace adstest {
namespace {

using zephra::sdk::ImageLoader;

constexpr const char* kPicture = "https://promo.example.org/house_banner.png";

class AdsMyBannerTest : public AdsFixture {
protected:
    void TearDown() override {
        AdsFixture::TearDown();
        android.reset();
    }
    // The scene with the bridge over a stand-in that records the links it opens, the loader, and
    // the orchestrator, which reads `stored` as its house banner.
    void buildWith(const std::string& stored) {
        prefs().setString("key_my_banner", stored);
        host::android::GameUtil::Settings s;
        s.answer_delay = std::chrono::milliseconds(0);
        s.opener = [this](const std::string& url) {
            std::lock_guard lock(mu);
            opened.push_back(url);
            return true;
        };
        android = std::make_unique<host::android::GameUtil>(std::move(s));
        scene->CreateObject("MainThreadDispatcher")->AddComponent<zephra::sdk::MainThreadDispatcher>();
        scene->CreateObject("GameHelper")->AddComponent<zephra::sdk::GameHelper>(android.get());
        scene->CreateObject("ImageLoader")->AddComponent<ImageLoader>();
        build({6});
        engine::GameObject* g = scene->CreateObject("HouseBanner");
        g->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.0f}, {640, 100});
        image = g->AddComponent<engine::ui::Image>();
        image->color = {0.3f, 0.3f, 0.3f, 1.0f};
        button = g->AddComponent<engine::ui::Button>();
    }
    // Puts a picture for `url` in the loader's file cache.
    static std::string cachePicture(const std::string& url) {
        const std::string name = ImageLoader::url2nameData(url, 1);
        std::filesystem::create_directories(ImageLoader::CacheFolder());
        engine::Image picture(64, 10, engine::Image::Pixel{200, 40, 40, 255});
        EXPECT_TRUE(picture.SavePng(ImageLoader::CacheFolder() / name));
        return name;
    }
    std::vector<std::string> openedLinks() {
        std::lock_guard lock(mu);
        return opened;
    }

    std::unique_ptr<host::android::GameUtil> android;
    std::mutex mu;
    std::vector<std::string> opened;
    engine::ui::Image* image = nullptr;
    engine::ui::Button* button = nullptr;
};

TEST_F(AdsMyBannerTest, ACachedPictureShowsAndAPressOpensTheLink) {
    const std::string name = cachePicture(kPicture);
    buildWith(std::string(kPicture) + ";https://example.org/our-other-game");
    EXPECT_EQ(helper->imgBanner, kPicture);
    EXPECT_EQ(helper->actionBanner, "https://example.org/our-other-game");
    helper->showMyBanner(button);
    EXPECT_EQ(image->sprite, "cache:" + name);
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(openedLinks(), (std::vector<std::string>{"https://example.org/our-other-game"}));
    // Made the house banner again, it still opens the link once per press.
    helper->showMyBanner(button);
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(openedLinks().size(), 2u);
}

TEST_F(AdsMyBannerTest, NoPictureIsAskedForAfterANetworkBannerOrWithAShortAddress) {
    struct Case {
        const char* stored;
        int stateMybanner;
    };
    const Case cases[] = {
        {"https://promo.example.org/house_banner.png;https://example.org/g", -1},  // a network banner came
        {"a.b;https://example.org/g", 0},                                          // 3 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A fresh scene for each case (the old one goes before the stand-in it used).
        scene = std::make_unique<engine::Scene>(engine::SceneOptions{.clock = &clock});
        fakes.clear();
        cachePicture(kPicture);
        cachePicture("a.b");
        buildWith(c.stored);
        helper->stateMybanner = c.stateMybanner;
        helper->showMyBanner(button);
        EXPECT_TRUE(image->sprite.empty());
        EXPECT_FALSE(button->interactable);
        EXPECT_FALSE(button->Press()) << "a house banner without its picture is not pressable";
        EXPECT_TRUE(openedLinks().empty());
    }
}

TEST_F(AdsMyBannerTest, APictureStillDownloadingLeavesTheButtonNotInteractable) {
    buildWith("http://127.0.0.1:9/house_banner.png;https://example.org/g");
    button->interactable = true;
    helper->showMyBanner(button);
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(image->sprite.empty());
}

TEST_F(AdsMyBannerTest, ALinkThatIsNotAWebOrStoreLinkIsNeverOpened) {
    cachePicture(kPicture);
    buildWith(std::string(kPicture) + ";javascript:alert(1)");
    helper->showMyBanner(button);
    ASSERT_TRUE(button->interactable);
    EXPECT_TRUE(button->Press());
    EXPECT_TRUE(openedLinks().empty());
}

}  // namespace
}  // namespace adstest

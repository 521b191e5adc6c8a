/*
 * Shows a campaign picture over the screen and handles its clicks and delayed close button. Build
 * creates the objects once and leaves them hidden; initAds then activates them for each showing
 * and starts the close timer and the picture load. Both callbacks are matched against opening_,
 * which changes on every open and close, so a late one cannot touch another showing.
 */
#include "sdk/ads/openads/MyOpenAdsStaticCtrl.h"

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/PictureStore.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/AdsProcessCB.h"
#include "sdk/platform/GameHelper.h"
#include "sdk/platform/ImageLoader.h"

namespace zephra::sdk {

MyOpenAdsStaticCtrl* MyOpenAdsStaticCtrl::Instance = nullptr;

void MyOpenAdsStaticCtrl::Awake() {
    if (!Instance) Instance = this;
}

void MyOpenAdsStaticCtrl::OnDestroy() {
    // Another popup may hold Instance; destroying this one must not clear it.
    if (Instance == this) Instance = nullptr;
}

bool MyOpenAdsStaticCtrl::isOpen() const {
    return gameObject().activeSelf();
}

void MyOpenAdsStaticCtrl::initAds(bool close, const std::string& imgurl, const std::string& linkstore) {
    _link = linkstore;
    gameObject().SetActive(true);
    // The first showing gets 1, closing makes it 2 and the next showing gets 3, so a timer still
    // holding 1 does nothing.
    const unsigned opening = ++opening_;
    // An earlier showing may have left the button visible.
    if (engine::GameObject* bt = btCclose.get()) bt->SetActive(false);
    engine::Handle<MyOpenAdsStaticCtrl> self(this);
    if (close) {
        AdsProcessCB::Enqueue(
            [self, opening] {
                MyOpenAdsStaticCtrl* c = self.get();
                if (!c || c->opening_ != opening || !c->isOpen()) return;
                if (engine::GameObject* bt = c->btCclose.get()) bt->SetActive(true);
            },
            kCloseDelay);
    }
    ImageLoader::LoadImageSprite(imgurl, kPictureWidth, kPictureHeight, [self, opening](SpritePtr sp) {
        MyOpenAdsStaticCtrl* c = self.get();
        // An empty sprite, a stale opening or a destroyed popup leaves the image as it is, which
        // is plain black until a first picture arrives.
        if (!c || !sp || c->opening_ != opening) return;
        engine::ui::Image* img = c->imgBg.get();
        if (img && engine::ui::PictureStore::Of(c->scene()).Put(sp->name, sp->texture)) {
            engine::ui::PictureStore::SpriteName(img->sprite, sp->name);
            img->color = engine::Color::white();
        }
    });
}

void MyOpenAdsStaticCtrl::onClickAds() {
    // An empty link closes the popup even when isClose is false, since the click has nothing to
    // open. onClose leaves _link in place, so it is still there for gotoLink.
    if (isClose || _link.empty()) onClose();
    if (_link.empty()) return;
    if (GameHelper* helper = GameHelper::Instance) {
        // gotoLink opens only http(s) links and store pages of plain package ids; others are logged.
        helper->gotoLink(_link);
    } else {
        engine::log::warning("quillo: MyOpenAdsStaticCtrl link not opened: no platform bridge");
    }
}

void MyOpenAdsStaticCtrl::onClose() {
    ++opening_;
    gameObject().SetActive(false);
}

MyOpenAdsStaticCtrl* MyOpenAdsStaticCtrl::Build(engine::Scene& scene, engine::Transform* canvas) {
    engine::GameObject* root = scene.CreateObject("MyOpenAdsStatic", canvas);
    root->AddComponent<engine::ui::RectTransform>()->Stretch();
    // Added while active, so it takes the instance now; the popup then waits hidden.
    auto* ctrl = root->AddComponent<MyOpenAdsStaticCtrl>();

    engine::GameObject* bg = scene.CreateObject("imgBg", &root->transform());
    bg->AddComponent<engine::ui::RectTransform>()->Stretch();
    auto* img = bg->AddComponent<engine::ui::Image>();
    img->color = engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    img->raycastTarget = true;
    auto* click = bg->AddComponent<engine::ui::Button>();
    ctrl->imgBg = img;

    engine::GameObject* close = scene.CreateObject("btClose", &root->transform());
    close->AddComponent<engine::ui::RectTransform>()->Place({1.0f, 1.0f}, {96.0f, 96.0f}, {-64.0f, -64.0f});
    auto* closeImg = close->AddComponent<engine::ui::Image>();
    closeImg->color = engine::Color{0.15f, 0.15f, 0.15f, 0.85f};
    closeImg->raycastTarget = true;
    auto* closeBt = close->AddComponent<engine::ui::Button>();
    ctrl->btCclose = close;

    // The listeners hold a handle and look the popup up at each click, so a destroyed popup is
    // skipped.
    engine::Handle<MyOpenAdsStaticCtrl> self(ctrl);
    click->onClick.AddListener([self] {
        if (MyOpenAdsStaticCtrl* c = self.get()) c->onClickAds();
    });
    closeBt->onClick.AddListener([self] {
        if (MyOpenAdsStaticCtrl* c = self.get()) c->onClose();
    });
    root->SetActive(false);
    return ctrl;
}

}  // namespace zephra::sdk

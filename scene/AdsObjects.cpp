/*
 * Assembles the ad objects of a scene. BuildAdsObjects creates the helper asleep, adds a child
 * adapter for each usable settings entry, links adapter and helper to each other and wakes the
 * tree at the end. BuildAdsOverlays needs that helper to exist already: it builds the banner strip
 * and the wait overlay hidden, then stores handles to them in it. Text from the settings picks the
 * adapter class through makeAdapter and the helper field through slotOf; an entry with an unknown
 * name in either is logged and skipped without stopping the rest.
 */
#include "scene/AdsObjects.h"

#include <cmath>
#include <numbers>
#include <type_traits>

#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scene/AdWaitSpinner.h"
#include "scene/WidgetKit.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsProcessCB.h"
#include "sdk/ads/admobmy/AdsAdmobMy.h"
#include "sdk/ads/admobmy/AdsAdmobMyBridge.h"
#include "sdk/ads/admobmy/AdsAdmobMyLow.h"
#include "sdk/ads/admobmy/AdsAdmobMyLowBridge.h"
#include "sdk/ads/inactive/AdsAdmob.h"
#include "sdk/ads/inactive/AdsFB.h"
#include "sdk/ads/inactive/AdsIron.h"
#include "sdk/ads/inactive/AdsMoPub.h"
#include "sdk/ads/inactive/AdsUnity.h"
#include "sdk/ads/max/AdsMax.h"

namespace Quelvane {

using namespace zephra::sdk;

namespace {

// The bridge object of an in-house AdMob adapter, made once beside the adapters.
template <class Bridge>
void ensureBridge(engine::Scene& scene, engine::Transform* parent, host::adnet::AdmobMyPlugin* plugin) {
    // Any type other than AdsAdmobMyBridge gets the low name, so a third bridge type would need
    // its own case here.
    const char* name = std::is_same_v<Bridge, AdsAdmobMyBridge> ? "AdsAdmobMyBridge" : "AdsAdmobMyLowBridge";
    // Adapters of the same class share one bridge: a second call finds the child that already
    // holds it and leaves its plugin unchanged. Only direct children are searched, so calls must
    // pass the same parent.
    for (engine::Transform* t : parent->children())
        if (t->gameObject().GetComponent<Bridge>()) return;
    scene.CreateObject(name, parent)->AddComponent<Bridge>()->plugin = plugin;
}

// Adds the component that className names to obj. AdsMax is the one class handed the mediation
// object; the plugins of the two AdmobMy classes go to their bridges instead. An unknown class
// gives null and leaves obj without an adapter, for the caller to destroy.
AdsBase* makeAdapter(engine::GameObject* obj, const AdapterSettings& s,
                     host::adnet::MediationSdk* mediation) {
    if (s.className == "AdsMax") {
        auto* max = obj->AddComponent<AdsMax>();
        max->sdk = mediation;
        return max;
    }
    if (s.className == "AdsAdmobMy") return obj->AddComponent<AdsAdmobMy>();
    if (s.className == "AdsAdmobMyLow") return obj->AddComponent<AdsAdmobMyLow>();
    if (s.className == "AdsAdmob") return obj->AddComponent<AdsAdmob>();
    if (s.className == "AdsIron") return obj->AddComponent<AdsIron>();
    if (s.className == "AdsFB") return obj->AddComponent<AdsFB>();
    if (s.className == "AdsUnity") return obj->AddComponent<AdsUnity>();
    if (s.className == "AdsMoPub") return obj->AddComponent<AdsMoPub>();
    return nullptr;
}

// Gives the address of the helper's own handle field, so the caller can fill it once the adapter
// is ready. Names must match exactly, including the spelling adsMopb, and the pointer is good only
// while the helper exists.
engine::Handle<AdsBase>* slotOf(AdsHelper& h, const std::string& slot) {
    if (slot == "adsAdmob") return &h.adsAdmob;
    if (slot == "adsAdmobMy") return &h.adsAdmobMy;
    if (slot == "adsAdmobLower") return &h.adsAdmobLower;
    if (slot == "adsAdmobMyLower") return &h.adsAdmobMyLower;
    if (slot == "adsFb") return &h.adsFb;
    if (slot == "adsUnity") return &h.adsUnity;
    if (slot == "adsIron") return &h.adsIron;
    if (slot == "adsApplovinMax") return &h.adsApplovinMax;
    if (slot == "adsApplovinMaxLow") return &h.adsApplovinMaxLow;
    if (slot == "adsMopb") return &h.adsMopb;
    return nullptr;
}

constexpr engine::Color kBannerStrip{0.05f, 0.06f, 0.09f, 0.92f};
constexpr int kSpinnerDots = 8;
// Distance from the ring's centre to each dot's centre. With dots 30 wide the ring spans 2 * 52 +
// 30 = 134, which fits the 150 wide spinner node; a larger radius or dot has to keep within that.
constexpr float kSpinnerRadius = 52.0f;

}  // namespace

AdsObjects BuildAdsObjects(engine::Scene& scene, engine::Transform* parent, const AdsSettings& settings,
                           host::adnet::MediationSdk* mediation, host::adnet::AdmobMyPlugin* admobMy,
                           host::adnet::AdmobMyPlugin* admobMyLow) {
    AdsObjects out;
    // A sibling of the helper object, not a child, so the inactive root below does not keep it
    // asleep.
    out.queue = scene.CreateObject("AdsProcessCB", parent)->AddComponent<AdsProcessCB>();
    engine::GameObject* root = scene.CreateObject("AdsHelper", parent);
    root->SetActive(false);  // wakes once every field is set
    out.helper = root->AddComponent<AdsHelper>();
    settings.applyTo(*out.helper);
    for (const AdapterSettings& s : settings.adapters) {
        // Looked up before any object is created, so an unknown slot leaves nothing to undo. An
        // unknown class shows only after creation, which is why that branch destroys the object
        // again.
        engine::Handle<AdsBase>* slot = slotOf(*out.helper, s.slot);
        if (!slot) {
            engine::log::error("quillo: ads_settings names no known slot \"" + s.slot + "\": skipped");
            continue;
        }
        engine::GameObject* obj = scene.CreateObject(s.slot, &root->transform());
        AdsBase* ads = makeAdapter(obj, s, mediation);
        if (!ads) {
            engine::log::error("quillo: ads_settings names no known adapter class \"" + s.className +
                               "\": skipped");
            scene.DestroyImmediate(obj);
            continue;
        }
        // Settings and the link back to the helper go in while the root is still inactive, so the
        // adapter has both when it wakes.
        s.applyTo(*ads);
        ads->advhelper = out.helper;
        if (s.className == "AdsAdmobMy") ensureBridge<AdsAdmobMyBridge>(scene, &root->transform(), admobMy);
        if (s.className == "AdsAdmobMyLow")
            ensureBridge<AdsAdmobMyLowBridge>(scene, &root->transform(), admobMyLow);
        *slot = ads;
    }
    // By now the accepted adapters are in their slots and know their helper, so the order in which
    // the components wake does not decide whether these links are set.
    root->SetActive(true);
    return out;
}

AdsOverlays BuildAdsOverlays(engine::Scene& scene, engine::Transform* canvas, AdsHelper& helper) {
    using namespace screens;
    AdsOverlays out;

    // The strip: across the top until a banner of a known width lays it out around itself. It
    // takes no presses (the banner above it has its own).
    out.bannerBg = scene.CreateObject("ImgBgBanner", canvas);
    // Anchors from 0.95 to 1.0 with no extra size make the strip the top twentieth of the canvas
    // at any resolution: 96 units on a canvas 1920 high.
    auto* strip = out.bannerBg->AddComponent<engine::ui::RectTransform>();
    strip->anchorMin = {0.0f, 0.95f};
    strip->anchorMax = {1.0f, 1.0f};
    strip->sizeDelta = {0, 0};
    image(out.bannerBg, "", kBannerStrip, false);
    out.bannerBg->SetActive(false);

    // The overlay takes every press while it is up, so nothing in the game is pressed by mistake
    // while the ad comes up.
    out.fullGift = scene.CreateObject("bgFullGift", canvas);
    out.fullGift->AddComponent<engine::ui::RectTransform>()->Stretch();
    image(out.fullGift, "panel_dim", palette::kDim);

    out.waitPanel = node(scene, "Waiting", &out.fullGift->transform(), {0.5f, 0.5f}, {760, 300});
    image(out.waitPanel, "panel", palette::kPanel);
    engine::Transform* panel = &out.waitPanel->transform();
    engine::GameObject* ring = node(scene, "Spinner", panel, {0.0f, 0.5f}, {150, 150}, {100, 0});
    auto* spinner = ring->AddComponent<AdWaitSpinner>();
    spinner->dots.reserve(kSpinnerDots);
    // Starts at 90 degrees and steps back by 45: dot 0 sits at (0, 52), dot 2 at (52, 0) and dot 4
    // at (0, -52). The order of adding matters, because AdWaitSpinner takes a dot's index as its
    // place on the ring.
    for (int i = 0; i < kSpinnerDots; ++i) {
        // Clockwise from the top.
        const float a = std::numbers::pi_v<float> / 2 - 2 * std::numbers::pi_v<float> *
                                                            static_cast<float>(i) /
                                                            static_cast<float>(kSpinnerDots);
        const std::string name = "Dot" + std::to_string(i);
        engine::GameObject* dot = node(scene, name.c_str(), &ring->transform(), {0.5f, 0.5f}, {30, 30},
                                       {kSpinnerRadius * std::cos(a), kSpinnerRadius * std::sin(a)});
        spinner->dots.emplace_back(image(dot, "dot", palette::kWhite, false));
    }
    label(scene, "TxtLoading", panel, {0.0f, 0.5f}, {420, 100}, {290, 0}, "Loading ad...", 56,
          palette::kWhite, engine::ui::TextAnchor::MiddleLeft, true);
    out.closeButton = button(scene, "BtnClose", panel, {1.0f, 1.0f}, {90, 90}, {-10, -10}, "button_red",
                             palette::kRed, "X", 52);
    // The listener keeps a handle instead of the reference, so a press after the helper is gone
    // finds null and does nothing.
    engine::Handle<AdsHelper> weak(&helper);
    out.closeButton->onClick.AddListener([weak] {
        // Gives up waiting: the ad counts as not shown.
        if (AdsHelper* h = weak.get()) h->onclickCloseFullGift(true, h->typeFullGift == 0);
    });
    // The panel, spinner and close button are all below this object, so switching it alone shows
    // or hides the whole overlay.
    out.fullGift->SetActive(false);

    // Handed over last, when both roots are complete and hidden. The wait panel and close button
    // are passed back only in the returned struct.
    helper.ImgBgBanner = engine::Handle<engine::GameObject>(out.bannerBg);
    helper.bgFullGift = engine::Handle<engine::GameObject>(out.fullGift);
    return out;
}

}  // namespace Quelvane

#include "scene/AdsObjects.h"

#include <type_traits>

#include "engine/log/Log.h"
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
    const char* name = std::is_same_v<Bridge, AdsAdmobMyBridge> ? "AdsAdmobMyBridge" : "AdsAdmobMyLowBridge";
    for (engine::Transform* t : parent->children())
        if (t->gameObject().GetComponent<Bridge>()) return;
    scene.CreateObject(name, parent)->AddComponent<Bridge>()->plugin = plugin;
}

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

}  // namespace

AdsObjects BuildAdsObjects(engine::Scene& scene, engine::Transform* parent, const AdsSettings& settings,
                           host::adnet::MediationSdk* mediation, host::adnet::AdmobMyPlugin* admobMy,
                           host::adnet::AdmobMyPlugin* admobMyLow) {
    AdsObjects out;
    out.queue = scene.CreateObject("AdsProcessCB", parent)->AddComponent<AdsProcessCB>();
    engine::GameObject* root = scene.CreateObject("AdsHelper", parent);
    root->SetActive(false);  // wakes once every field is set
    out.helper = root->AddComponent<AdsHelper>();
    settings.applyTo(*out.helper);
    for (const AdapterSettings& s : settings.adapters) {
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
        s.applyTo(*ads);
        ads->advhelper = out.helper;
        if (s.className == "AdsAdmobMy") ensureBridge<AdsAdmobMyBridge>(scene, &root->transform(), admobMy);
        if (s.className == "AdsAdmobMyLow")
            ensureBridge<AdsAdmobMyLowBridge>(scene, &root->transform(), admobMyLow);
        *slot = ads;
    }
    root->SetActive(true);
    return out;
}

}  // namespace Quelvane

#pragma once
// Adapter of the MAX mediation SDK. Network 6 initialises the SDK and tells the orchestrator when
// ads are ready; network 11 is a second adapter with its own units on the same SDK. It holds back,
// hides or reloads fills of AppLovin's own demand below a level threshold, as the configuration's
// AppLovin mode says. The SDK raises its events on its own thread: each one is handed to
// AdsProcessCB first and reaches the adapter (if it still exists) on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/ads/AdsBase.h"

namespace host::adnet {
class MediationSdk;
struct AdInfo;
struct AdError;
struct SdkConfiguration;
enum class BannerPosition;
}  // namespace host::adnet

namespace zephra::sdk {

class AdsMax final : public AdsBase {
public:
    // The SDK this adapter talks to (scene setting, not owned); null: every load fails.
    host::adnet::MediationSdk* sdk = nullptr;

    bool isAdsInited = false;
    int64_t timeLoadFull4Wait = 0, timeLoadGift4Wait = 0;
    int fullReloadWithApplovin = 1, giftReloadWithApplovin = 1;
    std::string nameFullCurr, nameGiftCurr;
    // How long mode 1 holds an AppLovin fill back, in ms.
    int timewaitload = 60000;
    // 0 top centre, 1 bottom centre.
    int bnCurrPos = 0;
    bool isBnCreate = false;

    AdsMax();
    ~AdsMax() override;
    void OnDestroy() override;

    std::string getname() override { return "max"; }
    void tryLoadBanner(int type) override;
    void loadBanner(int type, AdCallBack cb) override;
    bool showBanner(int type, int pos, int width, AdCallBack cb, float dxCenter) override;
    bool showBanner(int type, const engine::ui::Rect& poscustom, AdCallBack cb) override;
    void hideBanner(int type) override;
    void destroyBanner(int type) override;
    void tryLoadNative() override {}
    void loadNative(AdCallBack cb) override;
    bool showNative(const engine::ui::Rect& pos, AdCallBack cb) override;
    void hideNative() override {}
    void clearCurrFull() override;
    void tryLoadFull(bool isSplashAds) override;
    void loadFull(bool isSplashAds, AdCallBack cb) override;
    bool showFull(bool isSplashAds, AdCallBack cb) override;
    void clearCurrGift() override;
    void tryloadGift() override;
    void loadGift(AdCallBack cb) override;
    bool showGift(AdCallBack cb) override;
    void InitAds() override;
    void AdsAwake() override;
    int getFullLoaded(bool isSplashAds) override;
    bool getGiftLoaded() override;
    std::string_view fullSourceName() const override { return nameFullCurr; }
    std::string_view giftSourceName() const override { return nameGiftCurr; }

    // Network id of a fill's demand source name.
    static int getAdsType(std::string_view name);

    // SDK events, on the main thread (the listener queues them here).
    void onSdkInitialized(const host::adnet::SdkConfiguration& config);
    void onBannerLoaded(const std::string& id);
    void onBannerLoadFailed(const std::string& id, const host::adnet::AdError& err);
    void onInterstitialLoaded(const std::string& id, const host::adnet::AdInfo& info);
    void onInterstitialLoadFailed(const std::string& id);
    void onInterstitialDisplayed(const std::string& id);
    void onInterstitialDisplayFailed(const std::string& id);
    void onInterstitialHidden(const std::string& id);
    void onRewardedLoaded(const std::string& id, const host::adnet::AdInfo& info);
    void onRewardedLoadFailed(const std::string& id);
    void onRewardedDisplayed(const std::string& id);
    void onRewardedDisplayFailed(const std::string& id);
    void onRewardedEarned(const std::string& id);
    void onRewardedHidden(const std::string& id);
    void onRevenuePaid(const std::string& id, const host::adnet::AdInfo& info);

private:
    class Listener;
    bool isFullUnit(const std::string& id) const {
        return id == fullId || (!splashId.empty() && id == splashId);
    }
    bool hasStaticUnit() const { return splashId.size() >= 10; }
    // "ads max{adsType}", the head of its debug lines.
    std::string tag() const;
    // The AppLovin mode and whether the request's level is below its threshold.
    int appLovinMode() const;
    bool belowLevel(bool full) const;
    int tryloadApplovin() const;
    bool loadOtherWhenNotReady() const;
    void createAndShowBanner(int type);
    void applyBannerWidth();
    void enqueueTo(AdCallBack cb, AD_State state);
    void enqueueShowState(bool full, AD_State state);

    std::shared_ptr<Listener> listener_;
};

}  // namespace zephra::sdk

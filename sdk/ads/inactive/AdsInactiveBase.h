#pragma once
// Common behaviour of the adapters whose network SDK is not in this build: they keep the adapter
// contract and answer every request as "no ad". They never set isEnable, so the orchestrator only
// reaches them through hand-built lists, direct calls, and the banner hide/destroy sweep.

#include <string>

#include "sdk/ads/AdsBase.h"

namespace zephra::sdk {

class AdsInactiveBase : public AdsBase {
public:
    std::string getname() override { return name_; }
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
    void clearCurrFull() override {}
    void tryLoadFull(bool isSplashAds) override;
    void loadFull(bool isSplashAds, AdCallBack cb) override;
    bool showFull(bool isSplashAds, AdCallBack cb) override;
    void clearCurrGift() override {}
    void tryloadGift() override;
    void loadGift(AdCallBack cb) override;
    bool showGift(AdCallBack cb) override;
    void InitAds() override {}
    void AdsAwake() override {}
    int getFullLoaded(bool isSplashAds) override;
    bool getGiftLoaded() override { return false; }

protected:
    // How a stub differs from the others.
    struct Traits {
        bool answersNative = true;       // loadNative/showNative report AD_LOAD_FAIL
        bool recordsBannerShow = false;  // showBanner records the slot's show flag, position, width
        bool hideClearsShowing = false;  // hideBanner also clears the showing flag
        bool destroyHides = false;       // destroyBanner hides the slot
        bool destroyResets = false;      // destroyBanner marks the slot neither loading nor loaded
        bool usesBaseFullFlag = false;   // getFullLoaded answers the base flag
        bool sdkNeverInit = false;       // loads are marked waiting and fail at once
    };
    AdsInactiveBase(std::string name, Traits traits) : name_(std::move(name)), traits_(traits) {}

    // Set when a load arrived while the SDK was not initialised (only for sdkNeverInit).
    bool waitLoadFull_ = false;
    bool waitLoadGift_ = false;
    bool waitLoadBanner_ = false;

private:
    void debug(const char* step) const;
    std::string name_;
    Traits traits_;
};

}  // namespace zephra::sdk

/*
 * Turns the plugin's ad callbacks into events of the bridge. Each listener method names its event
 * by member pointer and passes it to one of three helpers, chosen by what the event carries:
 * nothing, an error text or revenue. The helper queues an action on AdsProcessCB, and that action
 * looks the bridge up through its handle and raises the event. An event whose bridge has gone by
 * then is dropped.
 */
#include "sdk/ads/admobmy/AdsAdmobMyAndroid.h"

#include "sdk/ads/AdsProcessCB.h"

namespace zephra::sdk {

AdsAdmobMyAndroid::AdsAdmobMyAndroid(host::adnet::AdmobMyPlugin& plugin, AdsAdmobMyBridgeBase* bridge)
    : plugin_(plugin), bridge_(bridge) {}

// Kept apart from the constructor because shared_from_this() needs a shared pointer that already
// owns the object; without one it throws std::bad_weak_ptr.
void AdsAdmobMyAndroid::attach() {
    plugin_.setListener(shared_from_this());
}

// The plugin thread only queues; whether anyone listens is decided on the main thread.
void AdsAdmobMyAndroid::plain(E::Plain E::*ev) {
    // The action captures a copy of the handle and not `this`, so it stays valid even if this
    // object is destroyed before the queue runs.
    engine::Handle<AdsAdmobMyBridgeBase> weak = bridge_;
    AdsProcessCB::Enqueue([weak, ev] {
        AdsAdmobMyBridgeBase* b = weak.get();
        if (b && (b->events().*ev).hasSubscribers()) (b->events().*ev).raise();
    });
}

// The text is captured by value: `err` is a reference that need only last for the callback, while
// the action runs later.
void AdsAdmobMyAndroid::error(E::Error E::*ev, const std::string& err) {
    engine::Handle<AdsAdmobMyBridgeBase> weak = bridge_;
    AdsProcessCB::Enqueue([weak, ev, err] {
        AdsAdmobMyBridgeBase* b = weak.get();
        if (b && (b->events().*ev).hasSubscribers()) (b->events().*ev).raise(err);
    });
}

// Revenue arrives here already split into typed values, so they go to the event unchanged, without
// the text parsing that the bridge's named messages need.
void AdsAdmobMyAndroid::paid(E::Paid E::*ev, int precisionType, const std::string& currencyCode,
                             int64_t valueMicros) {
    engine::Handle<AdsAdmobMyBridgeBase> weak = bridge_;
    AdsProcessCB::Enqueue([weak, ev, precisionType, currencyCode, valueMicros] {
        AdsAdmobMyBridgeBase* b = weak.get();
        if (b && (b->events().*ev).hasSubscribers())
            (b->events().*ev).raise(precisionType, currencyCode, valueMicros);
    });
}

void AdsAdmobMyAndroid::onBannerLoaded() {
    plain(&E::onBNLoaded);
}
void AdsAdmobMyAndroid::onBannerLoadFail(const std::string& err) {
    error(&E::onBNLoadFail, err);
}
void AdsAdmobMyAndroid::onBannerClose() {
    plain(&E::onBNClose);
}
void AdsAdmobMyAndroid::onBannerOpen() {
    plain(&E::onBNOpen);
}
void AdsAdmobMyAndroid::onBannerClick() {
    plain(&E::onBNClick);
}
void AdsAdmobMyAndroid::onBannerImpression() {
    plain(&E::onBNImpression);
}
void AdsAdmobMyAndroid::onBannerPaidEvent(int p, const std::string& c, int64_t v) {
    paid(&E::onBNPaid, p, c, v);
}
void AdsAdmobMyAndroid::onFullLoaded() {
    plain(&E::onInterstitialLoaded);
}
void AdsAdmobMyAndroid::onFullLoadFail(const std::string& err) {
    error(&E::onInterstitialLoadFail, err);
}
void AdsAdmobMyAndroid::onFullFailedToShow(const std::string& err) {
    error(&E::onInterstitialFailedToShow, err);
}
void AdsAdmobMyAndroid::onFullShowed() {
    plain(&E::onInterstitialShowed);
}
void AdsAdmobMyAndroid::onFullDismissed() {
    plain(&E::onInterstitialDismissed);
}
void AdsAdmobMyAndroid::onFullImpresstion() {
    plain(&E::onInterstitialImpresstion);
}
void AdsAdmobMyAndroid::onFullPaidEvent(int p, const std::string& c, int64_t v) {
    paid(&E::onInterstitialPaid, p, c, v);
}
void AdsAdmobMyAndroid::onGiftLoaded() {
    plain(&E::onRewardLoaded);
}
void AdsAdmobMyAndroid::onGiftLoadFail(const std::string& err) {
    error(&E::onRewardLoadFail, err);
}
void AdsAdmobMyAndroid::onGiftFailedToShow(const std::string& err) {
    error(&E::onRewardFailedToShow, err);
}
void AdsAdmobMyAndroid::onGiftShowed() {
    plain(&E::onRewardShowed);
}
void AdsAdmobMyAndroid::onGiftDismissed() {
    plain(&E::onRewardDismissed);
}
void AdsAdmobMyAndroid::onGiftImpresstion() {
    plain(&E::onRewardImpresstion);
}
void AdsAdmobMyAndroid::onGiftReward() {
    plain(&E::onRewardReward);
}
void AdsAdmobMyAndroid::onGiftPaidEvent(int p, const std::string& c, int64_t v) {
    paid(&E::onRewardPaid, p, c, v);
}

}  // namespace zephra::sdk

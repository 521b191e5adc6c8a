/*
 * Sits between adapter calls going down to the native side and plugin callbacks coming back up.
 * Downward calls check adsAdmobIF first, so they do nothing, or return false, before it is made
 * and after OnDestroy. Upward, onMessage maps a message name to an event, parses the argument if
 * it reports revenue, and hands a raising action to post, which queues it for the main thread.
 */
#include "sdk/ads/admobmy/AdsAdmobMyBridgeBase.h"

#include <charconv>

#include "engine/core/Handle.h"
#include "engine/log/Log.h"
#include "host/adnet/AdmobMyPlugin.h"
#include "sdk/ads/AdsProcessCB.h"

namespace zephra::sdk {

void AdsAdmobMyBridgeBase::OnDestroy() {
    // The listener is removed before the native side is released, so that no callback is still
    // being delivered to it when this reference goes.
    if (plugin) plugin->setListener(nullptr);  // waits for a delivery under way
    adsAdmobIF.reset();
}

void AdsAdmobMyBridgeBase::Initialize() {
    if (adsAdmobIF) adsAdmobIF->Initialize();
}
void AdsAdmobMyBridgeBase::setBannerPos(int pos, float dxCenter) {
    if (adsAdmobIF) adsAdmobIF->setBannerPos(pos, dxCenter);
}
void AdsAdmobMyBridgeBase::showBanner(const std::string& adsId, int pos, int orien, bool iPad,
                                      float dxCenter) {
    if (adsAdmobIF) adsAdmobIF->showBanner(adsId, pos, orien, iPad, dxCenter);
}
void AdsAdmobMyBridgeBase::hideBanner() {
    if (adsAdmobIF) adsAdmobIF->hideBanner();
}
void AdsAdmobMyBridgeBase::clearCurrFull() {
    if (adsAdmobIF) adsAdmobIF->clearCurrFull();
}
void AdsAdmobMyBridgeBase::loadFull(const std::string& adsId) {
    if (adsAdmobIF) adsAdmobIF->loadFull(adsId);
}
// False covers both a missing native side and a plugin that did not show the ad, so the caller
// cannot tell the two apart.
bool AdsAdmobMyBridgeBase::showFull() {
    return adsAdmobIF && adsAdmobIF->showFull();
}
void AdsAdmobMyBridgeBase::clearCurrGift() {
    if (adsAdmobIF) adsAdmobIF->clearCurrGift();
}
void AdsAdmobMyBridgeBase::loadGift(const std::string& adsId) {
    if (adsAdmobIF) adsAdmobIF->loadGift(adsId);
}
bool AdsAdmobMyBridgeBase::showGift() {
    return adsAdmobIF && adsAdmobIF->showGift();
}

// The callable is moved into the queued action and must own whatever it needs, since it runs after
// this call has returned. If the bridge is gone by then, it is discarded without being run.
void AdsAdmobMyBridgeBase::post(std::function<void(AdsAdmobMyEvents&)> raise) {
    // Only the handle's shared count is touched here; the bridge is looked at on the main thread.
    engine::Handle<AdsAdmobMyBridgeBase> weak(this);
    AdsProcessCB::Enqueue([weak, raise = std::move(raise)] {
        if (AdsAdmobMyBridgeBase* b = weak.get()) raise(b->events());
    });
}

// Cuts the text at semicolons, then converts the outer parts. For example, "1;USD;2500" gives
// precision 1, currency "USD" and 2500 micros.
bool AdsAdmobMyBridgeBase::parsePaid(std::string_view msg, int& precisionType, std::string& currencyCode,
                                     int64_t& valueMicros) {
    std::string_view parts[3];
    size_t count = 0, start = 0;
    for (;;) {
        const size_t cut = msg.find(';', start);
        const std::string_view part =
            msg.substr(start, cut == std::string_view::npos ? msg.npos : cut - start);
        // A fourth part ends the loop before it could be stored past the array. The count of 4
        // then fails the check below, so "1;USD;25;" is refused for its empty last part, just as
        // "1;USD" is for having two.
        if (count == 3) {
            count = 4;
            break;
        }
        parts[count++] = part;
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    if (count != 3) {
        engine::log::warning("quillo: admobmy paid message ignored: not 3 parts");
        return false;
    }
    int precision = 0;
    int64_t micros = 0;
    const auto p = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), precision);
    const auto m = std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), micros);
    // from_chars stops at the first character that does not fit and still reports success, so the
    // end pointer must be compared too: "12x" is refused here. Numbers too large for their type
    // fail through the error code. The currency is not checked, so "1;;5" passes with an empty
    // one.
    if (parts[0].empty() || p.ec != std::errc() || p.ptr != parts[0].data() + parts[0].size() ||
        parts[2].empty() || m.ec != std::errc() || m.ptr != parts[2].data() + parts[2].size()) {
        engine::log::warning("quillo: admobmy paid message ignored: precision or value is not a number");
        return false;
    }
    // The outputs are written only after every check has passed, so a refused message leaves the
    // caller's variables as they were.
    precisionType = precision;
    currencyCode = std::string(parts[1]);
    valueMicros = micros;
    return true;
}

// True means that the event was queued, not that it was raised or that anyone was subscribed.
bool AdsAdmobMyBridgeBase::onMessage(std::string_view name, const std::string& arg) {
    using E = AdsAdmobMyEvents;
    auto plain = [this](E::Plain E::*ev) {
        post([ev](E& e) {
            if ((e.*ev).hasSubscribers()) (e.*ev).raise();
        });
        return true;
    };
    // `arg` is held by reference here because this lambda runs before onMessage returns; the inner
    // one outlives the call and therefore copies it.
    auto error = [this, &arg](E::Error E::*ev) {
        post([ev, arg](E& e) {
            if ((e.*ev).hasSubscribers()) (e.*ev).raise(arg);
        });
        return true;
    };
    auto paid = [this, &arg](E::Paid E::*ev) {
        int precision = 0;
        std::string currency;
        int64_t micros = 0;
        // Parsing happens before queueing, so a malformed message is reported to the caller at
        // once and raises no event.
        if (!parsePaid(arg, precision, currency, micros)) return false;
        post([ev, precision, currency, micros](E& e) {
            if ((e.*ev).hasSubscribers()) (e.*ev).raise(precision, currency, micros);
        });
        return true;
    };
    // Names are compared exactly, including case and uneven spellings such as
    // "iOSCBonFullLoadFail", so they must stay identical to what the sender uses.
    if (name == "iOSCBBannerLoaded") return plain(&E::onBNLoaded);
    if (name == "iOSCBBannerLoadFail") return error(&E::onBNLoadFail);
    if (name == "iOSCBBannerClose") return plain(&E::onBNClose);
    if (name == "iOSCBBannerOpen") return plain(&E::onBNOpen);
    if (name == "iOSCBBannerClick") return plain(&E::onBNClick);
    if (name == "iOSCBBannerImpression") return plain(&E::onBNImpression);
    if (name == "iOSCBBannerPaid") return paid(&E::onBNPaid);
    if (name == "iOSCBFullLoaded") return plain(&E::onInterstitialLoaded);
    if (name == "iOSCBonFullLoadFail") return error(&E::onInterstitialLoadFail);
    if (name == "iOSCBFullFailedToShow") return error(&E::onInterstitialFailedToShow);
    if (name == "iOSCBFullShowed") return plain(&E::onInterstitialShowed);
    if (name == "iOSCBFullDismissed") return plain(&E::onInterstitialDismissed);
    if (name == "iOSCBFullImpresstion") return plain(&E::onInterstitialImpresstion);
    if (name == "iOSCBFullPaid") return paid(&E::onInterstitialPaid);
    if (name == "iOSCBGiftLoaded") return plain(&E::onRewardLoaded);
    if (name == "iOSCBGiftLoadFail") return error(&E::onRewardLoadFail);
    if (name == "iOSCBGiftFailedToShow") return error(&E::onRewardFailedToShow);
    if (name == "iOSCBGiftShowed") return plain(&E::onRewardShowed);
    if (name == "iOSCBGiftDismissed") return plain(&E::onRewardDismissed);
    if (name == "iOSCBGiftImpresstion") return plain(&E::onRewardImpresstion);
    if (name == "iOSCBGiftReward") return plain(&E::onRewardReward);
    if (name == "iOSCBGiftPaid") return paid(&E::onRewardPaid);
    // Only the first 64 characters of the name are logged, which bounds the line whatever was
    // sent.
    engine::log::warning("quillo: admobmy bridge: unknown message " + std::string(name.substr(0, 64)));
    return false;
}

}  // namespace zephra::sdk

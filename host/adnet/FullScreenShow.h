#pragma once
// The viewing state of one full-screen ad in a simulated ad SDK: when it came on screen, its
// countdown, the early-close question that stops the countdown, the reward and the click. Both
// simulated SDKs keep one of these (with their own extras) under their own lock; the rules of the
// close button and of the countdown live here once.

#include <cstdint>
#include <string>

#include "host/adnet/AdScreen.h"

namespace host::adnet {

struct FullScreenShow {
    // What a press on the close button does.
    enum class Press { Refused, Close, Asked };

    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    int64_t shownAt = 0;  // UTC ms, set again when the ad is displayed
    int64_t countdownMs = 0;
    bool displayed = false;
    bool asking = false;
    int64_t askedAt = 0;        // when the early-close question came up (the countdown waits)
    uint64_t countdownRun = 0;  // a pending countdown end of an older run is dropped
    bool rewarded = false;
    bool clicked = false;
    uint64_t serial = 0;

    // The close button at `now`: an interstitial closes once counted down, a rewarded ad closes
    // once rewarded and otherwise asks first (the countdown stops while the question is up).
    Press pressClose(int64_t now);
    // The viewer answered "keep watching" at `now`: the countdown goes on from where the question
    // stopped it. Returns the ms left of it; `countdownRun` names the new run.
    int64_t keepWatching(int64_t now);
    // True while a countdown end scheduled for (serial, run) still belongs to this showing.
    bool countdownCurrent(uint64_t showSerial, uint64_t run) const {
        return serial == showSerial && countdownRun == run;
    }
    // Fills the shared fields of what the screen shows at `now` (not the network or placement).
    void describe(FullScreenAd& a, int64_t now) const;
};

}  // namespace host::adnet

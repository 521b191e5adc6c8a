#include "host/adnet/FullScreenShow.h"

#include <algorithm>

namespace host::adnet {

FullScreenShow::Press FullScreenShow::pressClose(int64_t now) {
    if (!displayed) return Press::Refused;
    if (format == AdFormat::Interstitial) return now - shownAt >= countdownMs ? Press::Close : Press::Refused;
    if (rewarded) return Press::Close;
    if (asking) return Press::Refused;
    // The question stops the video: the countdown to the reward waits until it is answered.
    asking = true;
    askedAt = now;
    ++countdownRun;
    return Press::Asked;
}

int64_t FullScreenShow::keepWatching(int64_t now) {
    asking = false;
    shownAt += now - askedAt;
    ++countdownRun;
    return std::max<int64_t>(0, countdownMs - (now - shownAt));
}

void FullScreenShow::describe(FullScreenAd& a, int64_t now) const {
    a.up = true;
    a.format = format;
    a.adUnitId = adUnitId;
    a.countdownSeconds = static_cast<double>(countdownMs) / 1000.0;
    // While the early-close question is up the countdown stands where it stopped.
    const int64_t at = asking ? askedAt : now;
    const int64_t left = displayed ? countdownMs - (at - shownAt) : countdownMs;
    a.remainingSeconds = static_cast<double>(std::max<int64_t>(0, left)) / 1000.0;
    a.canClose = displayed && (format == AdFormat::Interstitial ? left <= 0 : true);
    a.asking = asking;
    a.rewardEarned = rewarded;
    a.clicked = clicked;
    a.serial = serial;
}

}  // namespace host::adnet

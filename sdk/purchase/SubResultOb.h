#pragma once
// The saved record of one subscription product: status, rewards announced so far, and the times of
// purchase, expiry and last reward (seconds since 1970-01-01 UTC), kept under three keys that start
// with the product id: "_status", "_countRcv" and "_date" ("purchase,expiry,last reward").

#include <cstdint>
#include <memory>
#include <string>

#include "engine/time/Clock.h"
#include "sdk/purchase/PkgObject.h"

namespace zephra::sdk {

class SubResultOb {
public:
    // Values of `statusSub`.
    static constexpr int kInactive = 0;
    static constexpr int kBought = 1;
    static constexpr int kActive = 2;

    // A fresh inactive record of product `obj` (catalogue id `sid`), all three times now on `clock`.
    SubResultOb(std::string sid, std::shared_ptr<PkgObject> obj, const engine::Clock& clock);

    // The product's catalogue id; prefix of the stored keys.
    std::string skuId;
    // 0 inactive, 1 bought and not yet handled, 2 active and handled.
    int statusSub = kInactive;
    // Rewards announced so far.
    int countRcv = 0;
    // Time of the last announced reward, seconds.
    int64_t dayDailyRcv = 0;
    // Time of purchase, seconds.
    int64_t purchaseDate = 0;
    // Time of expiry, seconds.
    int64_t purchaseExpire = 0;
    // The product; its `periodSub` is the number of rewards.
    std::shared_ptr<PkgObject> objInapp;

    // Reads the stored record. A date text that is too short, has not three parts or has a part that
    // is not a decimal number resets the record in memory to inactive and writes nothing.
    void loadData();
    // Writes the three keys.
    void saveData();
    // An expired record becomes inactive and is saved.
    void checkExpire();
    // The stored date text of this record's times.
    std::string dateText() const;

    // Now in seconds on the record's clock.
    int64_t nowSeconds() const { return clock_->now_utc_seconds(); }
    // The clock the record reads.
    const engine::Clock& clock() const { return *clock_; }

private:
    void resetToNow(int variant);

    const engine::Clock* clock_;
};

// "yyyy-MM-dd HH:mm:ss" of a timestamp in seconds, in `clock`'s local time (negative counts as 0).
std::string LocalDateText(const engine::Clock& clock, int64_t seconds);
// The local civil date of a timestamp in seconds on `clock` (negative counts as 0).
engine::LocalDate LocalDateOf(const engine::Clock& clock, int64_t seconds);

}  // namespace zephra::sdk

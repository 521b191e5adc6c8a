/*
 * Keeps one subscription's state in memory and mirrors it to the preferences store. Loading takes
 * status and count first, then judges the date text as a whole: bad text leaves an inactive record
 * in memory only, good text is followed by an expiry check that may write the record back.
 * Conversions of a timestamp to a date or a time of day pass through one clamp, so an odd stored
 * number cannot overflow them. The clock is held by address and has to outlive the record.
 */
#include "sdk/purchase/SubResultOb.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine/log/Log.h"
#include "progression/PlayerPrefsBase.h"

namespace zephra::sdk {

namespace {

// A decimal 64-bit number: optional sign, digits, nothing else.
bool parseSeconds(std::string_view s, int64_t& out) {
    // `std::from_chars` takes a leading minus but not a plus, so the plus is dropped by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must use up the whole text: "12x" stops at the x and is refused.
    return ec == std::errc() && p == s.data() + s.size();
}

std::string joinLine(const char* head, const SubResultOb& r, const std::string& dateText) {
    return std::string(head) + r.skuId + " s=" + std::to_string(r.statusSub) +
           ", c=" + std::to_string(r.countRcv) + ", d=" + dateText;
}

// Far beyond any real date the millisecond and local-time sums would overflow; such values are clamped.
constexpr int64_t kMaxSeconds = INT64_MAX / 1000 - 86400LL * 366;
// Brings a timestamp into 0..kMaxSeconds, so it can be multiplied by 1000 or shifted by a UTC
// offset without overflow.
int64_t clampSeconds(int64_t seconds) {
    return seconds < 0 ? 0 : (seconds > kMaxSeconds ? kMaxSeconds : seconds);
}

}  // namespace

engine::LocalDate LocalDateOf(const engine::Clock& clock, int64_t seconds) {
    return clock.date_of(clampSeconds(seconds) * 1000);
}

std::string LocalDateText(const engine::Clock& clock, int64_t seconds) {
    seconds = clampSeconds(seconds);
    engine::LocalDate d = LocalDateOf(clock, seconds);
    int64_t local = seconds + static_cast<int64_t>(clock.utc_offset_minutes()) * 60;
    // Second of the local day. The remainder is negative for a negative local time, hence the
    // added day: second 0 at offset -300 minutes gives -18000, then 68400, which prints as
    // 19:00:00.
    int64_t sod = ((local % 86400) + 86400) % 86400;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                  static_cast<int>(sod / 3600), static_cast<int>(sod / 60 % 60), static_cast<int>(sod % 60));
    return buf;
}

SubResultOb::SubResultOb(std::string sid, std::shared_ptr<PkgObject> obj, const engine::Clock& clock)
    : skuId(std::move(sid)), objInapp(std::move(obj)), clock_(&clock) {
    dayDailyRcv = purchaseDate = purchaseExpire = nowSeconds();
}

// The order of the three parts is the stored format; `loadData` reads them back by position.
std::string SubResultOb::dateText() const {
    return std::to_string(purchaseDate) + "," + std::to_string(purchaseExpire) + "," +
           std::to_string(dayDailyRcv);
}

void SubResultOb::saveData() {
    auto& prefs = PlayerPrefsBase::Instance();
    const std::string text = dateText();
    prefs.setInt(skuId + "_status", statusSub);
    prefs.setInt(skuId + "_countRcv", countRcv);
    prefs.setString(skuId + "_date", text);
    engine::log::info(joinLine("quillo: inapp HandleSub saveData ", *this, text));
}

// Used when the date text is unusable; `variant` only marks the log line: 2 for text that is too
// short, 1 for text that does not parse. The store keeps its old values until the next `saveData`.
void SubResultOb::resetToNow(int variant) {
    statusSub = kInactive;
    countRcv = 0;
    dayDailyRcv = purchaseDate = purchaseExpire = nowSeconds();
    engine::log::info("quillo: inapp HandleSub loadData " + std::to_string(variant) + " " + skuId +
                      " purchaseDate=" + std::to_string(purchaseDate) + " purchaseExpire=" +
                      std::to_string(purchaseExpire) + " dayDailyRcv=" + std::to_string(dayDailyRcv));
}

void SubResultOb::loadData() {
    auto& prefs = PlayerPrefsBase::Instance();
    statusSub = prefs.getInt(skuId + "_status", 0);
    countRcv = prefs.getInt(skuId + "_countRcv", 0);
    const std::string text = prefs.getString(skuId + "_date", "");
    engine::log::info(joinLine("quillo: inapp HandleSub loadData ", *this, text));
    // Three one-digit numbers and two commas, "0,0,0", already take 5 characters, so anything
    // shorter cannot be valid.
    if (text.size() <= 4) return resetToNow(2);
    std::string_view rest = text;
    std::string_view parts[3];
    int n = 0;
    // Counts up to four parts while storing three, so that surplus text is noticed: "1,2,3" ends
    // with n = 3, but "1,2,3,4" and "1,2,3," both reach 4 and are refused below.
    while (n < 4) {
        size_t comma = rest.find(',');
        if (n < 3) parts[n] = rest.substr(0, comma);
        ++n;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // All three parts are parsed into a local array first, so the record never mixes new times
    // with old ones.
    int64_t times[3] = {0, 0, 0};
    if (n != 3 || !parseSeconds(parts[0], times[0]) || !parseSeconds(parts[1], times[1]) ||
        !parseSeconds(parts[2], times[2])) {
        return resetToNow(1);
    }
    purchaseDate = times[0];
    purchaseExpire = times[1];
    dayDailyRcv = times[2];
    const char* names[3] = {" purchaseDate=", " purchaseExpire=", " dayDailyRcv="};
    for (int i = 0; i < 3; ++i) {
        engine::log::info("quillo: inapp HandleSub loadData " + skuId + names[i] + std::to_string(times[i]) +
                          "-" + LocalDateText(*clock_, times[i]));
    }
    // Runs last because it needs the loaded status and expiry; a subscription that ran out while
    // the game was closed becomes inactive here.
    checkExpire();
}

void SubResultOb::checkExpire() {
    // The expiry second itself already counts as expired.
    if (nowSeconds() < purchaseExpire) return;
    if (statusSub == kInactive) return;  // already inactive: nothing to write
    statusSub = kInactive;
    saveData();
}

}  // namespace zephra::sdk

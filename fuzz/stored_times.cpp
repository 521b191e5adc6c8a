// Fuzzes the reading of stored times and dates: the last-login time is decimal text in the
// preferences that anything may have written; an unreadable one counts as never set, and any
// millisecond count turns into a valid calendar date and time of day that maps back to its day.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "fuzz/FuzzSupport.h"
#include "progression/DataManager.h"
#include "progression/PlayerPrefsBase.h"

namespace {

using fuzzing::check;

void check_date(const Quelvane::UtcDateTime& t) {
    check(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
    check(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60);
    check(t.millisecond >= 0 && t.millisecond < 1000);
    check(engine::days_from_civil(t.year, t.month, t.day) == t.dayNumber);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quiet_logs();
    using Quelvane::DataManager;
    // The bytes as the stored text of the last login.
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto& prefs = zephra::sdk::PlayerPrefsBase::Instance();
    prefs.setString(DataManager::kLastDayLoginKey, text);
    // The latest new day is kept beside it: here the text read backwards.
    prefs.setString(DataManager::kLatestDayLoginKey, std::string(text.rbegin(), text.rend()));
    const int64_t last = DataManager::lastDayLogin();
    check_date(DataManager::MillisecondToDateTime(last));
    DataManager::IsNewDay();
    // The first eight bytes as any millisecond count.
    if (size >= 8) {
        int64_t ms = 0;
        std::memcpy(&ms, data, sizeof ms);
        check_date(DataManager::MillisecondToDateTime(ms));
    }
    return 0;
}

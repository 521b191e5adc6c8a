/*
 * Applies rewards to the balances and keeps the stored record of new days. A reward passes through
 * grant(), which drops amounts not above 0, and then present(), which gets only what was granted;
 * a screen that cannot be shown is logged and undoes nothing. The day checks compare whole UTC day
 * numbers from DayOf(). IsNewDay() stores nothing and SetNewDay() counts a day on every call
 * without checking, so callers must ask the first before calling the second.
 */
#include "progression/DataManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "progression/ChestPresenter.h"
#include "progression/GameManager.h"
#include "progression/GameRes.h"
#include "progression/GiftPresenter.h"
#include "progression/PlayerPrefsBase.h"
#include "progression/TableReader.h"
#include "ui/UIManager.h"

namespace Quelvane {

using zephra::sdk::GameRes;
using zephra::sdk::PlayerPrefsBase;
using zephra::sdk::RES_type;

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Times beyond year 9999 either way are not a clock's reading; a stored one is treated as unreadable.
constexpr int64_t kMaxMs = 253402300799999LL;

// Days since 1970-01-01 of a UTC millisecond count (rounding toward the past).
int64_t DayOf(int64_t ms) {
    // Plain division would round toward zero and put the last day of 1969 into day 0. With ms = -1
    // this gives -(86400000 / 86400000) = -1.
    return ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
}

// A stored time: decimal text of a plausible millisecond count, or none.
std::optional<int64_t> ParseTime(const std::string& text) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // The whole text must be a number, so "12x" is refused because ptr stops before the end. The
    // range check also keeps the arithmetic in DayOf() from overflowing.
    if (text.empty() || ec != std::errc() || ptr != end || v > kMaxMs || v < -kMaxMs) return std::nullopt;
    return v;
}

// The stored time under `key`, or none (logged) when present but unreadable.
std::optional<int64_t> StoredTime(std::string_view key, std::string_view def) {
    const std::string text = PlayerPrefsBase::Instance().getString(key, def);
    std::optional<int64_t> v = ParseTime(text);
    if (!v) {
        engine::log::error("DataManager: stored \"" + std::string(key) + "\" is not a time (\"" +
                           text.substr(0, 40) + "\"); treated as never set");
    }
    return v;
}

}  // namespace

void DataManager::Awake() {
    T_Singleton<DataManager>::Awake();
    LoadTables();
}

void DataManager::OnDestroy() {
    // The handlers are static and shared, so a second instance being destroyed must not clear
    // those of the registered one. The test runs before the base call because that drops the
    // registration.
    if (instance == this) {
        OnAddCoin.Clear();
        OnAddGem.Clear();
    }
    T_Singleton<DataManager>::OnDestroy();
}

void DataManager::LoadTables() {
    packChest = PackChestSO::Load();
    packGem = PackGemSO::Load();
    packGold = PackGoldSO::Load();
    spriteGift = SpriteGiftSO::Load();
}

std::vector<GiftData> DataManager::grant(std::string_view where, const std::vector<GiftData>& giftData) {
    std::vector<GiftData> granted;
    granted.reserve(giftData.size());
    for (const GiftData& gift : giftData) {
        if (gift.amount <= 0) {
            engine::log::error("DataManager: gift of " + std::to_string(gift.amount) + " " +
                               TableReader::ResTypeName(gift.type) + " (" + std::string(where) +
                               ") skipped; a gift must be above 0");
            continue;
        }
        GameRes::AddRes(gift.type, gift.amount, where, true, 0.0f);
        granted.push_back(gift);
    }
    return granted;
}

// `hidePopupCb` is passed on only when the gift popup takes it; on the other paths it is dropped
// without being called, so nothing essential to the reward may depend on it.
void DataManager::present(bool chest, bool isShowX2, std::function<void()> hidePopupCb,
                          const std::vector<GiftData>& granted) {
    const UIName id = chest ? UIName::OPENCHEST : UIName::GIFTPOPUP;
    UIManager* ui = UIManager::Instance;
    if (!ui) {
        engine::log::warning(std::string("DataManager: no screen manager to show ") + UINameText(id) +
                             "; the rewards are already granted");
        return;
    }
    UIBase* screen = ui->ShowUI(id, true, false);
    if (!screen) return;  // the screen manager logged why; the rewards are already granted
    if (chest) {
        // The presenter is a separate interface the screen implements beside UIBase, so only a
        // dynamic cast can reach it. A null result falls through to the error at the end.
        if (auto* p = dynamic_cast<ChestPresenter*>(screen)) {
            p->OpenGift(granted, {});
            return;
        }
    } else if (auto* p = dynamic_cast<GiftPresenter*>(screen)) {
        p->ShowGift(std::move(hidePopupCb), isShowX2, granted);
        return;
    }
    engine::log::error(std::string("DataManager: the screen ") + UINameText(id) +
                       " cannot present rewards; the rewards are already granted");
}

void DataManager::ReceiveGift(bool isShowPopup, bool isShowX2, std::string_view where,
                              std::function<void()> hidePopupCb, const std::vector<GiftData>& giftData) {
    std::vector<GiftData> granted = grant(where, giftData);
    if (!isShowPopup) return;
    if (granted.empty()) {
        engine::log::warning("DataManager: nothing granted (" + std::string(where) + "); no gift popup");
        return;
    }
    present(false, isShowX2, std::move(hidePopupCb), granted);
}

void DataManager::OpenChest(bool isShowX2, std::string_view where, const std::vector<GiftData>& giftData) {
    std::vector<GiftData> granted = grant(where, giftData);
    if (granted.empty()) {
        // The chest screen reveals the first reward at once; it has nothing to show here.
        engine::log::warning("DataManager: empty chest (" + std::string(where) + "); nothing to open");
        return;
    }
    present(true, isShowX2, {}, granted);
}

std::string DataManager::GetSprite(RES_type type) const {
    if (const SpriteGift* s = spriteGift.Find(type)) return s->icon;
    engine::log::error("DataManager: no icon for resource " + TableReader::ResTypeName(type));
    return {};
}

bool DataManager::IsNewDay() {
    const int64_t today = DayOf(GameManager::GetCurrentUtcTime());
    // This settles the usual case without reading the record of dates. A differing date is not
    // enough for a new day: with the last one on day 100 and the clock set back to day 90, the
    // record decides whether 90 already had its own.
    if (std::optional<int64_t> last = StoredTime(kLastDayLoginKey, "0"); last && DayOf(*last) == today)
        return false;
    return !grantedDays().Contains(today);
}

void DataManager::SetNewDay() {
    const int64_t now = GameManager::GetCurrentUtcTime();
    // Read before lastDayLogin(now) overwrites the stored time, because without a record the dates
    // are rebuilt from it. If only a last time on day 100 were stored, reading after storing day
    // 105 would count days 101 to 104 as had too.
    GrantedDays granted = grantedDays();
    totalDayLogin(totalDayLogin() == INT_MAX ? INT_MAX : totalDayLogin() + 1);
    lastDayLogin(now);
    granted.Add(DayOf(now));
    auto& store = PlayerPrefsBase::Instance();
    store.setString(kGrantedDaysKey, granted.ToString());
    std::optional<int64_t> latest;
    // An unreadable latest time counts as none and is replaced by `now`. A readable one only moves
    // forward, so a clock set back changes the last time but not the latest.
    if (store.HasKey(kLatestDayLoginKey)) latest = ParseTime(store.getString(kLatestDayLoginKey, "0"));
    if (!latest || *latest < now) store.setString(kLatestDayLoginKey, std::to_string(now));
}

GrantedDays DataManager::grantedDays() {
    auto& store = PlayerPrefsBase::Instance();
    if (store.HasKey(kGrantedDaysKey)) {
        const std::string text = store.getString(kGrantedDaysKey, "");
        if (std::optional<GrantedDays> days = GrantedDays::Parse(text)) return *days;
        engine::log::error("DataManager: stored \"" + std::string(kGrantedDaysKey) +
                           "\" is not a record of dates (\"" + text.substr(0, 40) +
                           "\"); the dates up to the last new day count as had");
    }
    // A store of an older version knows the last and the latest new day; the dates before them are
    // in the past of a right clock and count as had, those between them did not have one.
    GrantedDays days;
    // HasKey() is asked first because the default "0" would parse as a real time and bring in
    // 1970-01-01 as a date for a key that was never stored.
    std::optional<int64_t> last;
    if (store.HasKey(kLastDayLoginKey)) last = StoredTime(kLastDayLoginKey, "0");
    std::optional<int64_t> latest;
    if (store.HasKey(kLatestDayLoginKey)) latest = StoredTime(kLatestDayLoginKey, "0");
    if (last && latest) {
        // With the last new day on 95 and the latest on 100, the dates up to 95 and day 100 count
        // as had, while 96 to 99 can still get theirs.
        days.AddUpTo(std::min(DayOf(*last), DayOf(*latest)));
        days.Add(DayOf(*last));
        days.Add(DayOf(*latest));
    } else if (last || latest) {
        days.AddUpTo(DayOf(last ? *last : *latest));
    }
    return days;
}

UtcDateTime DataManager::MillisecondToDateTime(int64_t millisecond) {
    const int64_t ms = std::clamp(millisecond, -kMaxMs, kMaxMs);
    const int64_t days = DayOf(ms);
    // DayOf() rounds down, so the remainder lies in 0 to 86399999 even before 1970: ms = -1 gives
    // day -1 and 86399999, which is 23:59:59.999.
    const int64_t inDay = ms - days * kMsPerDay;
    const engine::LocalDate date = engine::civil_from_days(days);
    UtcDateTime t;
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    t.hour = static_cast<int>(inDay / 3600000);
    t.minute = static_cast<int>(inDay / 60000 % 60);
    t.second = static_cast<int>(inDay / 1000 % 60);
    t.millisecond = static_cast<int>(inDay % 1000);
    t.dayNumber = days;
    return t;
}

bool DataManager::isUnlockFirstPackGem(int id) {
    return PlayerPrefsBase::Instance().getInt(std::string(kUnlockPackGemKey) + std::to_string(id), 0) == 1;
}

void DataManager::UnlockPackGem(int id) {
    PlayerPrefsBase::Instance().setInt(std::string(kUnlockPackGemKey) + std::to_string(id), 1);
}

int64_t DataManager::lastDayLogin() {
    // Unreadable text answers 0 just as a missing key does. IsNewDay() calls StoredTime() itself,
    // so there unreadable text is not taken for 1970-01-01.
    return StoredTime(kLastDayLoginKey, "0").value_or(0);
}

void DataManager::lastDayLogin(int64_t value) {
    PlayerPrefsBase::Instance().setString(kLastDayLoginKey, std::to_string(value));
}

int DataManager::totalDayLogin() {
    return PlayerPrefsBase::Instance().getInt(kTotalDayLoginKey, 0);
}

void DataManager::totalDayLogin(int value) {
    PlayerPrefsBase::Instance().setInt(kTotalDayLoginKey, value);
}

}  // namespace Quelvane

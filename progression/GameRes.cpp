/*
 * Keeps resource balances and level counters as integers in the preferences store and reports
 * balance changes on request. A balance change either happens at once or waits in a routine on the
 * dispatcher; both ways end in applyChange, which runs the callback, then the report, then the
 * write. Of the stored values only the common level is also cached, in lvCommon, so each change to
 * it must update the cache and the store together.
 */
#include "progression/GameRes.h"

#include <climits>
#include <map>
#include <utility>

#include "engine/log/Log.h"
#include "progression/PlayerPrefsBase.h"
#include "sdk/platform/AdjustHelper.h"
#include "sdk/platform/LogEventApi.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "sdk/platform/SdkClock.h"

namespace zephra::sdk {

namespace {

// The value a balance read answers when the key is absent; no balance ever takes it.
constexpr int kAbsent = -100000234;
// Balance and level keys begin alike, so a resource named "lv_cm" would share the common level's
// key. Storage names must not start with "lv_" or equal "level".
constexpr std::string_view kResPrefix = "game_res_";
constexpr std::string_view kLevelPrefix = "game_res_lv_";
constexpr std::string_view kCommonLevelKey = "game_res_lv_cm";
constexpr std::string_view kOldLevelKey = "game_res_level";

std::string resKey(std::string_view name) {
    std::string key(kResPrefix);
    key += name;
    return key;
}

std::string levelKey(std::string_view name) {
    std::string key(kLevelPrefix);
    key += name;
    return key;
}

// Sums are taken in 64 bits; a balance or level that would pass the int range stops at its edge.
int saturate(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// A counter never stored reads as 1, so its first increase stores 2.
void increaseCounter(const std::string& key) {
    auto& store = PlayerPrefsBase::Instance();
    store.setInt(key, saturate(static_cast<int64_t>(store.getInt(key, 1)) + 1));
}

}  // namespace

int GameRes::getRes(RES_type type, int defaultva) {
    return getRes(StorageName(type), defaultva);
}

// The sentinel tells a stored 0 from a missing key: a player who has spent down to 0 is not given
// `defaultva` again. A default of 0 is not written, so a later call with another default can still
// seed the balance.
int GameRes::getRes(std::string_view nameRes, int defaultva) {
    auto& store = PlayerPrefsBase::Instance();
    const std::string key = resKey(nameRes);
    const int stored = store.getInt(key, kAbsent);
    if (stored != kAbsent) return stored;
    if (defaultva != 0) {
        store.setInt(key, defaultva);
        return defaultva;
    }
    return 0;
}

bool GameRes::isAddRes(RES_type type, int value) {
    return isAddRes(StorageName(type), value);
}

// With a balance of 30, a value of -30 passes and -31 does not. Passing 0 as the default keeps
// this check from creating the key.
bool GameRes::isAddRes(std::string_view nameRes, int value) {
    return static_cast<int64_t>(getRes(nameRes, 0)) + value >= 0;
}

bool GameRes::AddRes(RES_type type, int value, std::string_view desUpdate, bool isLog, float delayTime,
                     CbAddRes cbAddRes) {
    return AddRes(StorageName(type), value, desUpdate, isLog, delayTime, std::move(cbAddRes));
}

bool GameRes::AddRes(std::string_view nameRes, int value, std::string_view desUpdate, bool isLog,
                     float delayTime, CbAddRes cbAddRes) {
    if (delayTime > 0.0f) {
        MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance;
        if (!dispatcher) {
            // Nothing could run the change later; saying "done" would hide that it is lost.
            engine::log::error("quillo: GameRes.AddRes: no main-thread dispatcher, the deferred change of " +
                               std::string(nameRes) + " by " + std::to_string(value) + " is not made");
            return false;
        }
        // The name and tag are copied into strings because the caller's views may be gone by the
        // time the routine resumes.
        dispatcher->Enqueue(deferredChange(std::string(nameRes), value, std::string(desUpdate), isLog,
                                           delayTime, std::move(cbAddRes)));
        return true;
    }
    return applyChange(std::string(nameRes), value, desUpdate, isLog, cbAddRes);
}

// Parameters are taken by value so that the coroutine owns them across the wait. The balance is
// read only after the wait, so changes made meanwhile count. The result is dropped, since the
// caller has already been told true.
engine::Routine GameRes::deferredChange(std::string nameRes, int value, std::string desUpdate, bool isLog,
                                        float delayTime, CbAddRes cbAddRes) {
    co_await engine::wait(delayTime);
    applyChange(nameRes, value, desUpdate, isLog, cbAddRes);
}

// An overdraft is not refused: with a balance of 30 and a value of -50, the callback receives (30,
// -20), the balance becomes 0 and the answer is false. A caller that must not take a partial
// payment has to ask isAddRes first.
bool GameRes::applyChange(const std::string& nameRes, int value, std::string_view desUpdate, bool isLog,
                          const CbAddRes& cbAddRes) {
    const int before = getRes(nameRes, 0);
    const int64_t after = static_cast<int64_t>(before) + value;
    // The callback still sees the old balance in the store. It must not change this same balance,
    // because `after` is already computed and the write below would replace that change.
    if (cbAddRes) cbAddRes(before, saturate(after));
    if (isLog) reportChange(nameRes, value, before, desUpdate);
    auto& store = PlayerPrefsBase::Instance();
    if (after < 0) {
        store.setInt(resKey(nameRes), 0);
        return false;
    }
    store.setInt(resKey(nameRes), saturate(after));
    return true;
}

// Both reports carry the signed value, so a spend of 20 is sent as -20. A change of 0 counts as a
// spend. The balance logged after the change is the plain sum, which can be negative or beyond the
// int range where the stored one is clamped.
void GameRes::reportChange(const std::string& nameRes, int value, int before, std::string_view desUpdate) {
    const bool gained = value >= 1;
    const std::map<std::string, std::string> dicparam{{"gold", std::to_string(value)},
                                                      {"des", std::string(desUpdate)}};
    AdjustHelper::LogEvent(gained ? AdjustEventName::ResourceEarn : AdjustEventName::ResourceSpend, dicparam);
    Myapi::LogEventApi::Instance().logResource(LevelCommon(), gained ? "source" : "sink", nameRes, 1, nameRes,
                                               value, before, static_cast<int64_t>(before) + value,
                                               desUpdate);
}

// Any negative lvCommon means "not loaded", so the store is read on first use and the cached value
// answers from then on.
int GameRes::LevelCommon() {
    if (lvCommon < 0) lvCommon = PlayerPrefsBase::Instance().getInt(kCommonLevelKey, 1);
    return lvCommon;
}

int GameRes::GetLevel(Level_type lvType) {
    if (lvType == Level_type::Common) return LevelCommon();
    return PlayerPrefsBase::Instance().getInt(levelKey(StorageName(lvType)), 1);
}

int GameRes::GetLevel(std::optional<std::string_view> nameLevel) {
    if (!nameLevel || nameLevel->empty()) return LevelCommon();
    return PlayerPrefsBase::Instance().getInt(levelKey(*nameLevel), 1);
}

void GameRes::SetLevel(Level_type lvType, int lv) {
    if (lvType == Level_type::Common) {
        SetLevel(std::nullopt, lv);
        return;
    }
    PlayerPrefsBase::Instance().setInt(levelKey(StorageName(lvType)), lv);
}

void GameRes::SetLevel(std::optional<std::string_view> nameLevel, int lv) {
    if (!nameLevel || nameLevel->empty()) {
        lvCommon = lv;
        PlayerPrefsBase::Instance().setInt(kCommonLevelKey, lv);
        return;
    }
    PlayerPrefsBase::Instance().setInt(levelKey(*nameLevel), lv);
}

// The common level advances with every type: with common at 9 and the type's own counter at 4, one
// call leaves 10 and 5. For Common itself only the first step applies.
void GameRes::IncreaseLevel(Level_type lvType) {
    lvCommon = saturate(static_cast<int64_t>(LevelCommon()) + 1);
    PlayerPrefsBase::Instance().setInt(kCommonLevelKey, lvCommon);
    if (lvType != Level_type::Common) increaseCounter(levelKey(StorageName(lvType)));
}

void GameRes::IncreaseLevel(std::optional<std::string_view> nameLevel) {
    lvCommon = saturate(static_cast<int64_t>(LevelCommon()) + 1);
    PlayerPrefsBase::Instance().setInt(kCommonLevelKey, lvCommon);
    if (nameLevel) increaseCounter(levelKey(*nameLevel));
}

// Only ever raises the counter, so repeating it at each start does not undo later progress: old 12
// against normal 7 gives 12, old 12 against normal 15 changes nothing. The common level is left
// alone.
void GameRes::transLevelOld2New() {
    const int old = PlayerPrefsBase::Instance().getInt(kOldLevelKey, 1);
    if (old > GetLevel(Level_type::Normal)) SetLevel(Level_type::Normal, old);
}

void GameRes::startLevel() {
    timeStartGame = SdkNowUtcMs();
    timeEndGame = 0;
    duarationPlayLv = 0.0f;
}

// A start time of 0 means no level was started, and the end time then stays 0 rather than
// suggesting a play span that began in 1970.
void GameRes::endLevel() {
    timeEndGame = timeStartGame >= 1 ? SdkNowUtcMs() : 0;
}

// Clears memory only; the next LevelCommon call loads whatever the store still holds.
void GameRes::ResetForTests() {
    lvCommon = -1;
    timeStartGame = 0;
    timeEndGame = 0;
    duarationPlayLv = 0.0f;
}

}  // namespace zephra::sdk

#pragma once
// The game's scene singleton for rewards and the day counter: grants gifts and chests (always to
// the balances first, then on screen, so closing a screen never loses a reward), holds the shop
// pack tables and the resource icons, and decides when a new day has begun.
//
// A new day begins when the UTC date differs from the date of the last new day ("last_day_login",
// midnight UTC is the boundary whatever the device's time zone) and that date never had a new day
// of its own: the dates that had one are kept ("day_login_granted", see GrantedDays), so moving
// the clock back and forth never starts a second new day for a date, while a date that never had
// one gets it, even when it lies before a date the clock once showed. The latest date that had a
// new day is also kept on its own ("latest_day_login").
//
//   DataManager::ReceiveGift(true, false, "daily_quest", {}, {quest.giftData});
//   if (DataManager::IsNewDay()) DataManager::SetNewDay();

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "progression/GiftData.h"
#include "progression/GrantedDays.h"
#include "progression/PackChestSO.h"
#include "progression/PackGemSO.h"
#include "progression/PackGoldSO.h"
#include "progression/ResChangeEvent.h"
#include "progression/SpriteGiftSO.h"
#include "progression/T_Singleton.h"
#include "progression/UtcDateTime.h"

namespace Quelvane {

class DataManager final : public T_Singleton<DataManager> {
public:
    // Stored time of the last new day, ms since 1970-01-01 UTC as decimal text.
    static constexpr std::string_view kLastDayLoginKey = "last_day_login";
    // Stored count of days on which a new day began.
    static constexpr std::string_view kTotalDayLoginKey = "total_day_login";
    // Stored time of the latest new day ever (decimal text).
    static constexpr std::string_view kLatestDayLoginKey = "latest_day_login";
    // Stored record of the dates that had a new day (GrantedDays text).
    static constexpr std::string_view kGrantedDaysKey = "day_login_granted";
    // Prefix of the stored unlock flag of a gem pack ("is_unlock_first_pack_gem_" + id).
    static constexpr std::string_view kUnlockPackGemKey = "is_unlock_first_pack_gem_";

    // Chest packs of the shop.
    PackChestSO packChest;
    // Ad-gated packs of the shop.
    PackGemSO packGem;
    // Resource packs of the shop.
    PackGoldSO packGold;
    // One icon per resource kind.
    SpriteGiftSO spriteGift;
    // Gold change notification (start, end, delay, animate); safe to raise with no handler.
    static inline ResChangeEvent OnAddCoin;
    // Gem change notification (start, end, delay, animate); safe to raise with no handler.
    static inline ResChangeEvent OnAddGem;

    // Registers the instance and reads the four tables from their assets.
    void Awake() override;
    // Drops the change handlers (their screens end with this scene) and the registration.
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // Reads the pack and icon tables from their assets (built-in tables for a bad asset, logged).
    void LoadTables();

    // Grants every gift in order (tag `where`), then, when `isShowPopup`, presents them on GIFTPOPUP.
    // A gift whose amount is not above 0 is skipped (logged); a gift never takes anything away.
    static void ReceiveGift(bool isShowPopup, bool isShowX2, std::string_view where,
                            std::function<void()> hidePopupCb, const std::vector<GiftData>& giftData);
    // Grants every gift (tag `where`), then reveals them on OPENCHEST. An empty chest grants and shows
    // nothing.
    static void OpenChest(bool isShowX2, std::string_view where, const std::vector<GiftData>& giftData);
    // The sprite name of a resource kind; empty (logged) when the table has none for it.
    std::string GetSprite(zephra::sdk::RES_type type) const;

    // Whether a new day has begun since the last one (see the class comment).
    static bool IsNewDay();
    // Records that a new day began now: one more day counted, the time and the date stored.
    static void SetNewDay();
    // The dates that had a new day. Without a stored record (a store of an older version, or an
    // unreadable record, logged), the dates up to the last new day and the latest one count as had.
    static GrantedDays grantedDays();
    // The UTC date and time of a millisecond count since 1970-01-01 00:00.
    static UtcDateTime MillisecondToDateTime(int64_t millisecond);
    // Whether the stored unlock flag of gem pack `id` is exactly 1.
    static bool isUnlockFirstPackGem(int id);
    // Stores 1 as the unlock flag of gem pack `id`.
    static void UnlockPackGem(int id);
    // The stored time of the last new day (0 when never stored or unreadable, logged).
    static int64_t lastDayLogin();
    // Stores the time of the last new day as decimal text.
    static void lastDayLogin(int64_t value);
    // The stored count of days on which a new day began.
    static int totalDayLogin();
    // Stores the count of days.
    static void totalDayLogin(int value);

private:
    // Presents already granted gifts on the chest screen (`chest`) or the gift popup.
    static void present(bool chest, bool isShowX2, std::function<void()> hidePopupCb,
                        const std::vector<GiftData>& granted);
    // Grants the valid gifts and answers the ones granted.
    static std::vector<GiftData> grant(std::string_view where, const std::vector<GiftData>& giftData);
};

}  // namespace Quelvane

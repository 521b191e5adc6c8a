#pragma once
// The start-up component that runs the daily reset: on its first frame, when a new day has begun
// (DataManager::IsNewDay), it records the day, starts the daily quests again and counts the login.
// It also answers the current UTC time the day counter runs on.
//
// The check runs at start and again each time the main menu comes up (CheckNewDay), so a player
// who keeps the game open past midnight gets the new day when back in the menu. With no QuestManager in the
// scene the day is left unrecorded (logged), so the reset is not lost but runs at the next start that has
// one.

#include <cstdint>

#include "progression/T_Singleton.h"

namespace Quelvane {

class GameManager final : public T_Singleton<GameManager> {
public:
    // The new-day check and the daily reset, at start.
    void Start() override;
    // The same check, run again (the main menu calls it whenever it is shown); nothing happens
    // while the day has not changed.
    void CheckNewDay();
    bool wants_update() const override { return false; }

    // The current time in whole milliseconds since 1970-01-01 00:00 UTC (the scene's clock).
    static int64_t GetCurrentUtcTime();
    // Whether this instance has run its start-up check.
    bool hasChecked() const { return checked_; }

private:
    bool checked_ = false;
};

}  // namespace Quelvane

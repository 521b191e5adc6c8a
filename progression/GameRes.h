#pragma once
// The SDK's static keeper of the player's resource balances and level counters. Balances live in
// the preferences store under "game_res_" + storage name, levels under "game_res_lv_cm" (common)
// and "game_res_lv_" + storage name. Every change can be reported to the attribution hook and the
// backend log, and can be deferred by some seconds of game time.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "progression/ResTypes.h"

namespace zephra::sdk {

class GameRes {
public:
    // Receives (balance before, balance before + change) of a change, before anything is written.
    using CbAddRes = std::function<void(int, int)>;

    GameRes() = delete;

    // In-memory copy of the common level; -1 until first loaded.
    static inline int lvCommon = -1;
    // When the current level was started, ms since 1970-01-01 UTC; 0 at start.
    static inline int64_t timeStartGame = 0;
    // When it ended, ms; 0 at start.
    static inline int64_t timeEndGame = 0;
    // Play time of the current level in seconds of game time (the SDK manager accumulates it).
    static inline float duarationPlayLv = 0.0f;

    // The balance; a never-stored balance answers `defaultva`, which is then stored if not 0.
    static int getRes(RES_type type, int defaultva);
    // Same by storage name (used unchanged).
    static int getRes(std::string_view nameRes, int defaultva);
    // Whether adding `value` keeps the balance at zero or above; writes nothing.
    static bool isAddRes(RES_type type, int value);
    // Same by storage name.
    static bool isAddRes(std::string_view nameRes, int value);
    // Changes the balance by `value`, tagged `desUpdate`; false when it would go below zero (the
    // balance is then 0). With `delayTime` > 0 the change runs that many seconds of game time later
    // on the main-thread dispatcher and the answer is true at once.
    static bool AddRes(RES_type type, int value, std::string_view desUpdate, bool isLog, float delayTime,
                       CbAddRes cbAddRes = {});
    // Same by storage name.
    static bool AddRes(std::string_view nameRes, int value, std::string_view desUpdate, bool isLog,
                       float delayTime, CbAddRes cbAddRes = {});

    // The common level (1 when never stored).
    static int LevelCommon();
    // The common level for Common, else that type's counter (1 when never stored).
    static int GetLevel(Level_type lvType);
    // The common level for an absent or empty name, else the counter "game_res_lv_" + name.
    static int GetLevel(std::optional<std::string_view> nameLevel);
    // Stores `lv` in the counter GetLevel reads (Common also sets lvCommon).
    static void SetLevel(Level_type lvType, int lv);
    // Same by name (absent or empty: the common level).
    static void SetLevel(std::optional<std::string_view> nameLevel, int lv);
    // Adds 1 to the common level and, for a type other than Common, to that type's counter too.
    static void IncreaseLevel(Level_type lvType);
    // Adds 1 to the common level and, whenever a name is given (even an empty one), to its counter.
    static void IncreaseLevel(std::optional<std::string_view> nameLevel);
    // Start-up migration: raises the normal level to the old "game_res_level" counter.
    static void transLevelOld2New();
    // Records the start of a level (time now; end time and play time back to 0).
    static void startLevel();
    // Records the end of a level (now, or 0 when no level was started).
    static void endLevel();

    // Back to the state of a fresh process (lvCommon -1, times 0); for tests.
    static void ResetForTests();

private:
    static bool applyChange(const std::string& nameRes, int value, std::string_view desUpdate, bool isLog,
                            const CbAddRes& cbAddRes);
    static void reportChange(const std::string& nameRes, int value, int before, std::string_view desUpdate);
    static engine::Routine deferredChange(std::string nameRes, int value, std::string desUpdate, bool isLog,
                                          float delayTime, CbAddRes cbAddRes);
};

}  // namespace zephra::sdk

// Fuzzes the readers of the data tables in assets/: the first byte picks the table, the rest is
// its JSON text. A reader must answer false (and leave its output alone) for anything that is not
// a valid table, and every table it accepts must keep the limits it promises.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "fuzz/FuzzSupport.h"
#include "progression/PackChestSO.h"
#include "progression/PackGemSO.h"
#include "progression/PackGoldSO.h"
#include "progression/QuestConfig.h"
#include "progression/SpriteGiftSO.h"
#include "progression/TableReader.h"
#include "scene/EnemyKindTable.h"

namespace {

using fuzzing::check;

// Applied to each reward list of the milestone table. An empty list passes, but an amount of 0 or
// one above kMaxAmount stops the run.
void check_gifts(const std::vector<Quelvane::GiftData>& gifts) {
    check(gifts.size() <= Quelvane::TableReader::kMaxGifts);
    for (const auto& g : gifts) check(g.amount >= 1 && g.amount <= Quelvane::TableReader::kMaxAmount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quiet_logs();
    // The selector byte must exist before data[0] is read. An input of exactly one byte goes on
    // and gives the reader an empty text.
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    using namespace Quelvane;
    // The remainder picks the table: a first byte of 13 gives 13 % 8 = 5, the achievements.
    // Changing the divisor sends saved inputs to other readers.
    switch (data[0] % 8) {
        case 0: {
            EnemyKindTable t;
            // A refused text is a normal outcome and ends the run quietly; limits are checked only
            // on an accepted table.
            if (EnemyKindTable::Parse(text, "fuzz", t)) check(!t.kinds().empty());
            break;
        }
        case 1: {
            PackGoldSO t;
            if (PackGoldSO::Parse(text, "fuzz", t))
                check(!t.data.empty() && t.data.size() <= PackGoldSO::kMaxPacks);
            break;
        }
        case 2: {
            PackGemSO t;
            if (PackGemSO::Parse(text, "fuzz", t))
                check(!t.data.empty() && t.data.size() <= PackGemSO::kMaxPacks);
            break;
        }
        case 3: {
            PackChestSO t;
            if (PackChestSO::Parse(text, "fuzz", t)) {
                check(!t.data.empty() && t.data.size() <= PackChestSO::kMaxPacks);
                // One pack with a zero or negative price or amount is enough to fail an accepted
                // table.
                for (const auto& p : t.data) check(p.price > 0 && p.amount > 0);
            }
            break;
        }
        case 4: {
            std::vector<DailyQuestData> out;
            if (QuestConfig::ParseDaily(text, "fuzz", out))
                check(!out.empty() && out.size() <= QuestConfig::kMaxEntries);
            break;
        }
        case 5: {
            std::vector<AchievementDataGroup> out;
            if (QuestConfig::ParseAchievements(text, "fuzz", out))
                check(!out.empty() && out.size() <= QuestConfig::kMaxEntries);
            break;
        }
        case 6: {
            std::vector<MilestoneGift> daily;
            MilestoneGift day5;
            // One parse fills both the daily list and the separate day5 entry, so both are checked
            // only after it succeeds.
            if (QuestConfig::ParseMilestones(text, "fuzz", daily, day5)) {
                for (const auto& m : daily) check_gifts(m.rewards);
                check_gifts(day5.rewards);
            }
            break;
        }
        // Reached only by remainder 7. Nothing is checked on the result, so this case fails only
        // on a fault inside Parse.
        default: {
            SpriteGiftSO t;
            SpriteGiftSO::Parse(text, "fuzz", t);
            break;
        }
    }
    return 0;
}

/*
 * Loads and validates the daily quest, achievement and milestone tables. Each parser turns text
 * into JSON, reads the entries through a helper into local containers, and moves them to the
 * caller once everything has passed; the first error is logged and rejects that whole table. The
 * helpers put the reason in `why`, and the parsers add which table and entry it belongs to. Load
 * tries the three assets one after another and replaces a bad one with its built-in text, which
 * goes through the same parsers.
 */
#include "progression/QuestConfig.h"

#include <set>
#include <string>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "progression/TableReader.h"

namespace Quelvane {

using engine::Json;

namespace {

// The built-in tables: the same text the shipped assets hold.
constexpr std::string_view kDefaultDaily = R"json({
  "quests": [
    {"questType": "LOGIN",        "icon": "quest_login",   "require": 1,   "description": "Log in today",                      "milestonePoint": 20, "giftData": {"type": "GOLD", "amount": 100, "name": "Gold"}},
    {"questType": "KILLENEMY",    "icon": "quest_kill",    "require": 150, "description": "Defeat 150 enemies",                "milestonePoint": 20, "giftData": {"type": "GOLD", "amount": 300, "name": "Gold"}},
    {"questType": "PASSLEVEL",    "icon": "quest_level",   "require": 5,   "description": "Pass 5 levels",                     "milestonePoint": 20, "giftData": {"type": "GEM",  "amount": 5,   "name": "Gems"}},
    {"questType": "COMPLETE75HP", "icon": "quest_health",  "require": 2,   "description": "Pass 2 levels with 75% health",     "milestonePoint": 20, "giftData": {"type": "GOLD", "amount": 250, "name": "Gold"}},
    {"questType": "UPGRADE",      "icon": "quest_upgrade", "require": 3,   "description": "Buy 3 upgrades",                    "milestonePoint": 20, "giftData": {"type": "GOLD", "amount": 200, "name": "Gold"}},
    {"questType": "WATCH3ADS",    "icon": "quest_ads",     "require": 3,   "description": "Watch 3 ads",                       "milestonePoint": 20, "giftData": {"type": "GEM",  "amount": 10,  "name": "Gems"}}
  ]
}
)json";

// Tiers must be listed with rising "require" values, since ReadGroup rejects the table otherwise.
constexpr std::string_view kDefaultAchievements = R"json({
  "achievements": [
    {"type": "KILLENEMY", "description": "Defeat enemies", "icon": "achievement_kill", "achievementData": [
      {"require": 100,   "giftData": [{"type": "GOLD", "amount": 200, "name": "Gold"}]},
      {"require": 500,   "giftData": [{"type": "GOLD", "amount": 500, "name": "Gold"}]},
      {"require": 2000,  "giftData": [{"type": "GEM",  "amount": 20,  "name": "Gems"}]},
      {"require": 10000, "giftData": [{"type": "GEM",  "amount": 50,  "name": "Gems"}, {"type": "CHEST_BIG",   "amount": 1, "name": "Big Chest"}]},
      {"require": 50000, "giftData": [{"type": "GEM",  "amount": 100, "name": "Gems"}, {"type": "CHEST_ROYAL", "amount": 1, "name": "Royal Chest"}]}
    ]},
    {"type": "LOGIN", "description": "Log in on different days", "icon": "achievement_login", "achievementData": [
      {"require": 3,  "giftData": [{"type": "GOLD", "amount": 300, "name": "Gold"}]},
      {"require": 7,  "giftData": [{"type": "GEM",  "amount": 15,  "name": "Gems"}]},
      {"require": 14, "giftData": [{"type": "GEM",  "amount": 30,  "name": "Gems"}]},
      {"require": 30, "giftData": [{"type": "GEM",  "amount": 60,  "name": "Gems"}, {"type": "CHEST_BIG",   "amount": 1, "name": "Big Chest"}]},
      {"require": 60, "giftData": [{"type": "GEM",  "amount": 120, "name": "Gems"}, {"type": "CHEST_ROYAL", "amount": 1, "name": "Royal Chest"}]}
    ]},
    {"type": "DAILIQUEST", "description": "Claim daily quests", "icon": "achievement_daily", "achievementData": [
      {"require": 10,  "giftData": [{"type": "GOLD", "amount": 500, "name": "Gold"}]},
      {"require": 50,  "giftData": [{"type": "GEM",  "amount": 25,  "name": "Gems"}]},
      {"require": 150, "giftData": [{"type": "GEM",  "amount": 60,  "name": "Gems"}, {"type": "CHEST_BIG",   "amount": 1, "name": "Big Chest"}]},
      {"require": 400, "giftData": [{"type": "GEM",  "amount": 120, "name": "Gems"}, {"type": "CHEST_ROYAL", "amount": 1, "name": "Royal Chest"}]}
    ]},
    {"type": "UPGRADE1TANK", "description": "Buy upgrades", "icon": "achievement_upgrade", "achievementData": [
      {"require": 5,   "giftData": [{"type": "GOLD", "amount": 300,  "name": "Gold"}]},
      {"require": 20,  "giftData": [{"type": "GOLD", "amount": 1000, "name": "Gold"}]},
      {"require": 50,  "giftData": [{"type": "GEM",  "amount": 40,   "name": "Gems"}]},
      {"require": 100, "giftData": [{"type": "GEM",  "amount": 80,   "name": "Gems"}, {"type": "CHEST_BIG", "amount": 1, "name": "Big Chest"}]}
    ]},
    {"type": "SPENDGOLD", "description": "Spend gold", "icon": "achievement_gold", "achievementData": [
      {"require": 1000,   "giftData": [{"type": "GEM", "amount": 10,  "name": "Gems"}]},
      {"require": 5000,   "giftData": [{"type": "GEM", "amount": 25,  "name": "Gems"}]},
      {"require": 20000,  "giftData": [{"type": "GEM", "amount": 50,  "name": "Gems"}, {"type": "CHEST_BIG",   "amount": 1, "name": "Big Chest"}]},
      {"require": 100000, "giftData": [{"type": "GEM", "amount": 150, "name": "Gems"}, {"type": "CHEST_ROYAL", "amount": 1, "name": "Royal Chest"}]}
    ]}
  ]
}
)json";

// The daily chest asks for 120 points, which is what the six built-in daily quests give together
// at 20 each. Changing their points or number means revisiting this value.
constexpr std::string_view kDefaultMilestones = R"json({
  "dailyMilestoneGift": [
    {"require": 120, "rewards": [
      {"type": "GOLD", "amount": 500, "name": "Gold"},
      {"type": "GEM", "amount": 10, "name": "Gems"},
      {"type": "CHEST_BIG", "amount": 1, "name": "Big Chest"}
    ]}
  ],
  "day5MilestoneGift": {"require": 5, "rewards": [
    {"type": "GOLD", "amount": 2000, "name": "Gold"},
    {"type": "GEM", "amount": 50, "name": "Gems"},
    {"type": "CHEST_ROYAL", "amount": 1, "name": "Royal Chest"}
  ]}
}
)json";

// Upper limit for every "require" read here; it fits well inside a 32-bit int.
constexpr int kMaxRequire = 100000000;

// Builds the front part of a log message, such as "built-in daily quests: quest 2: ". The index
// counts from 0, so that is the third entry of the list.
std::string Entry(std::string_view what, const char* kind, size_t i) {
    return std::string(what) + ": " + kind + " " + std::to_string(i) + ": ";
}

// Reads one daily quest and stops at the first problem. `q` may be partly filled on false;
// ParseDaily then drops it along with the rest of the table.
bool ReadDaily(const Json& e, DailyQuestData& q, std::string& why) {
    if (!e.is_object()) {
        why = "entry is not an object";
        return false;
    }
    auto type = e.find("questType");
    std::optional<DailyQuestType> kind;
    if (type != e.end() && type->is_string())
        kind = DailyQuestTypeFromName(type->get_ref<const std::string&>());
    // One message covers three cases: the field is missing, is not a string, or names no known
    // kind.
    if (!kind) {
        why = "\"questType\" must name a daily quest kind";
        return false;
    }
    q.questType = *kind;
    if (!TableReader::ReadText(e, "icon", false, q.icon, why)) return false;
    // Zero is accepted here, unlike for achievement tiers, which start at 1.
    if (!TableReader::ReadInt(e, "require", 0, kMaxRequire, q.require, why)) return false;
    if (!TableReader::ReadText(e, "description", false, q.description, why)) return false;
    if (!TableReader::ReadInt(e, "milestonePoint", 0, 1000, q.milestonePoint, why)) return false;
    auto gift = e.find("giftData");
    // The order of the test matters: `gift` is dereferenced after it is known to exist. When it is
    // missing, ReadGift has not run, so the reason is filled in below before the prefix is added.
    if (gift == e.end() || !TableReader::ReadGift(*gift, q.giftData, why)) {
        if (gift == e.end()) why = "\"giftData\" is missing";
        why = "giftData: " + why;
        return false;
    }
    // An untracked kind passes when it needs no progress: KILLBOSS with "require" 0 is accepted,
    // with 1 it is refused.
    if (!QuestConfig::IsTracked(q.questType) && q.require > 0) {
        why = std::string(*DailyQuestTypeName(q.questType)) +
              " is never advanced in this game, so the quest could not be completed";
        return false;
    }
    return true;
}

// Reads one achievement with its tiers. The kind is checked before the tiers, so an unusable group
// is refused without reading them.
bool ReadGroup(const Json& e, AchievementDataGroup& g, std::string& why) {
    if (!e.is_object()) {
        why = "entry is not an object";
        return false;
    }
    auto type = e.find("type");
    std::optional<AchievementType> kind;
    if (type != e.end() && type->is_string())
        kind = AchievementTypeFromName(type->get_ref<const std::string&>());
    if (!kind) {
        why = "\"type\" must name an achievement kind";
        return false;
    }
    g.type = *kind;
    // No exception for a zero requirement as in ReadDaily, because each tier needs at least 1 and
    // could not be reached without progress.
    if (!QuestConfig::IsTracked(g.type)) {
        why = std::string(*AchievementTypeName(g.type)) + " is never advanced in this game";
        return false;
    }
    if (!TableReader::ReadText(e, "description", false, g.description, why)) return false;
    if (!TableReader::ReadText(e, "icon", false, g.icon, why)) return false;
    // The result points into `e` and is not a copy, so it is usable as long as the parsed document
    // lives. Null means the list was refused, with the reason in `why`.
    const Json* tiers = TableReader::ReadList(e, "achievementData", QuestConfig::kMaxEntries, why);
    if (!tiers) return false;
    // Starting at 0 lets the first tier pass the comparison below, since ReadInt has already
    // required at least 1.
    int last = 0;
    for (size_t t = 0; t < tiers->size(); ++t) {
        const Json& te = (*tiers)[t];
        AchievementData tier;
        // Sets the reason for a non-object first; the next condition then short-circuits, so the
        // field readers are not run on it.
        if (!te.is_object()) why = "not an object";
        if (!te.is_object() || !TableReader::ReadInt(te, "require", 1, kMaxRequire, tier.require, why) ||
            !TableReader::ReadGiftList(te, "giftData", tier.giftData, why)) {
            // Puts the tier in front of the reason already there. With the prefix from
            // ParseAchievements a log line reads like "built-in achievements: achievement 0: tier
            // 2: not an object".
            why.insert(0, "tier " + std::to_string(t) + ": ");
            return false;
        }
        // Equal values are refused too: with 100, 500, 500 the error names tier 2. Strictly rising
        // tiers mean that reaching one implies having reached those before it.
        if (tier.require <= last) {
            why = "tier " + std::to_string(t) + ": \"require\" must be above the previous tier's";
            return false;
        }
        last = tier.require;
        g.achievementData.push_back(std::move(tier));
    }
    return true;
}

// Serves both the entries of the daily list and the single five-day chest. The rewards are read
// after "require" has passed, so `why` describes the first failure.
bool ReadMilestone(const Json& e, MilestoneGift& m, std::string& why) {
    if (!e.is_object()) {
        why = "not an object";
        return false;
    }
    return TableReader::ReadInt(e, "require", 0, kMaxRequire, m.require, why) &&
           TableReader::ReadGiftList(e, "rewards", m.rewards, why);
}

}  // namespace

// Decides which kinds a table may use with a requirement above 0. The switch has no default, so
// compilers that check enum switches can warn when a new kind is not listed. A kind that gains a
// counter must move to the true group, or tables using it are rejected.
bool QuestConfig::IsTracked(DailyQuestType type) {
    switch (type) {
        case DailyQuestType::LOGIN:
        case DailyQuestType::KILLENEMY:
        case DailyQuestType::PASSLEVEL:
        case DailyQuestType::COMPLETE75HP:
        case DailyQuestType::UPGRADE:
        case DailyQuestType::WATCH3ADS:
            return true;
        case DailyQuestType::KILLBOSS:
            return false;
    }
    // Reached for values that match no enumerator, for example from a cast; they count as
    // untracked.
    return false;
}

// Counterpart for achievements, but stricter in effect: one group of an untracked kind makes
// ParseAchievements refuse the whole table. Change the answer for a kind together with the code
// that advances it.
bool QuestConfig::IsTracked(AchievementType type) {
    switch (type) {
        case AchievementType::KILLENEMY:
        case AchievementType::DAILIQUEST:
        case AchievementType::LOGIN:
        case AchievementType::UPGRADE1TANK:
        case AchievementType::SPENDGOLD:
            return true;
        case AchievementType::PASSBOSSMODE:
        case AchievementType::UPGRADETANKLV30:
        case AchievementType::UPGRADETANKLV40:
        case AchievementType::UPGRADETANKLV50:
        case AchievementType::BUYTANK_9:
        case AchievementType::FOLLOWFANPAGE:
            return false;
    }
    return false;
}

// Reads the whole "quests" list or nothing. `what` names the source in log messages and has no
// effect on the result.
bool QuestConfig::ParseDaily(std::string_view text, std::string_view what, std::vector<DailyQuestData>& out) {
    std::optional<Json> doc = engine::parse_json(text, what);
    if (!doc) return false;
    // Shared by the list check and the entries; it is logged right where a failure returns, so a
    // reason from one entry cannot reach the message of another.
    std::string why;
    const Json* list = TableReader::ReadList(*doc, "quests", kMaxEntries, why);
    if (!list) {
        engine::log::error(std::string(what) + ": " + why);
        return false;
    }
    std::vector<DailyQuestData> quests;
    // Kinds met so far. insert reports through `.second` whether the kind was new, so one call
    // both tests and records it.
    std::set<DailyQuestType> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        DailyQuestData q;
        if (!ReadDaily((*list)[i], q, why)) {
            engine::log::error(Entry(what, "quest", i) + why);
            return false;
        }
        // Quests of one kind would share their stored progress and claim.
        if (!seen.insert(q.questType).second) {
            engine::log::error(Entry(what, "quest", i) + "a second quest of kind " +
                               std::string(*DailyQuestTypeName(q.questType)));
            return false;
        }
        quests.push_back(std::move(q));
    }
    // Assigned after the last entry has passed, so a bad final quest still leaves the caller's
    // table as it was.
    out = std::move(quests);
    return true;
}

// Follows the steps of ParseDaily for achievement groups; the tiers inside a group are checked by
// ReadGroup, while duplicate kinds across groups are caught here.
bool QuestConfig::ParseAchievements(std::string_view text, std::string_view what,
                                    std::vector<AchievementDataGroup>& out) {
    std::optional<Json> doc = engine::parse_json(text, what);
    if (!doc) return false;
    std::string why;
    const Json* list = TableReader::ReadList(*doc, "achievements", kMaxEntries, why);
    if (!list) {
        engine::log::error(std::string(what) + ": " + why);
        return false;
    }
    std::vector<AchievementDataGroup> groups;
    std::set<AchievementType> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        AchievementDataGroup g;
        if (!ReadGroup((*list)[i], g, why)) {
            engine::log::error(Entry(what, "achievement", i) + why);
            return false;
        }
        // Groups of one kind would share their stored tier index and progress.
        if (!seen.insert(g.type).second) {
            engine::log::error(Entry(what, "achievement", i) + "a second achievement of kind " +
                               std::string(*AchievementTypeName(g.type)));
            return false;
        }
        groups.push_back(std::move(g));
    }
    out = std::move(groups);
    return true;
}

// Fills two outputs from one document, and both change or neither does.
bool QuestConfig::ParseMilestones(std::string_view text, std::string_view what,
                                  std::vector<MilestoneGift>& daily, MilestoneGift& day5) {
    std::optional<Json> doc = engine::parse_json(text, what);
    if (!doc) return false;
    std::string why;
    const Json* list = TableReader::ReadList(*doc, "dailyMilestoneGift", kMaxEntries, why);
    if (!list) {
        engine::log::error(std::string(what) + ": " + why);
        return false;
    }
    // Chests keep the order of the text. They are held back here because the five-day chest, read
    // later, can still fail the table.
    std::vector<MilestoneGift> chests;
    for (size_t i = 0; i < list->size(); ++i) {
        MilestoneGift m;
        if (!ReadMilestone((*list)[i], m, why)) {
            engine::log::error(Entry(what, "daily milestone", i) + why);
            return false;
        }
        chests.push_back(std::move(m));
    }
    MilestoneGift five;
    auto it = doc->find("day5MilestoneGift");
    // A missing key must be caught before `it` is dereferenced; ReadMilestone has then not run, so
    // the reason is set by hand below.
    if (it == doc->end() || !ReadMilestone(*it, five, why)) {
        if (it == doc->end()) why = "missing";
        engine::log::error(std::string(what) + ": \"day5MilestoneGift\": " + why);
        return false;
    }
    // Both moves come after the last check. Moving `daily` out earlier would pair a new list with
    // the old five-day chest when the latter is bad.
    daily = std::move(chests);
    day5 = std::move(five);
    return true;
}

// Parses the built-in texts without touching the asset store. The three calls are independent, so
// a failure in one does not stop the others.
QuestConfig QuestConfig::Defaults() {
    QuestConfig c;
    // The built-in text is checked by the tests; a failure here is logged and leaves a table empty.
    ParseDaily(kDefaultDaily, "built-in daily quests", c.dailyQuestData);
    ParseAchievements(kDefaultAchievements, "built-in achievements", c.achievementDataGroup);
    ParseMilestones(kDefaultMilestones, "built-in milestones", c.dailyMilestoneGift, c.day5MilestoneGift);
    return c;
}

// Each table falls back on its own: a broken achievements asset still leaves the daily quests and
// milestones from their assets in use.
QuestConfig QuestConfig::Load(std::string_view dailyPath, std::string_view achievementPath,
                              std::string_view milestonePath) {
    QuestConfig c;
    std::optional<std::string> text = engine::AssetStore::load_text(dailyPath);
    // The text is parsed only if it was loaded. A failed parse leaves the member empty, and the
    // fallback below then fills it. The path goes into the label, so the log tells an asset's
    // errors from those of the built-in text.
    if (!text || !ParseDaily(*text, "daily quests (" + std::string(dailyPath) + ")", c.dailyQuestData)) {
        engine::log::error("daily quests: cannot use asset \"" + std::string(dailyPath) +
                           "\"; using the built-in table");
        ParseDaily(kDefaultDaily, "built-in daily quests", c.dailyQuestData);
    }
    // Reuses `text`, so the former table's text is replaced; the parsed quests are already in `c`.
    text = engine::AssetStore::load_text(achievementPath);
    if (!text || !ParseAchievements(*text, "achievements (" + std::string(achievementPath) + ")",
                                    c.achievementDataGroup)) {
        engine::log::error("achievements: cannot use asset \"" + std::string(achievementPath) +
                           "\"; using the built-in table");
        ParseAchievements(kDefaultAchievements, "built-in achievements", c.achievementDataGroup);
    }
    text = engine::AssetStore::load_text(milestonePath);
    // The list and the five-day chest come from the same source: if either is bad in the asset,
    // the built-in text supplies both.
    if (!text || !ParseMilestones(*text, "milestones (" + std::string(milestonePath) + ")",
                                  c.dailyMilestoneGift, c.day5MilestoneGift)) {
        engine::log::error("milestones: cannot use asset \"" + std::string(milestonePath) +
                           "\"; using the built-in table");
        ParseMilestones(kDefaultMilestones, "built-in milestones", c.dailyMilestoneGift, c.day5MilestoneGift);
    }
    return c;
}

}  // namespace Quelvane

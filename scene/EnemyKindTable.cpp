/*
 * Turns JSON text into a checked list of enemy kinds, and falls back to a table written in code
 * when that fails. Load fetches the asset's text and hands it to Parse, which passes the entries
 * one by one to ReadKind; that in turn uses ReadInt and ReadFloat for the numbers. Whichever check
 * fails first writes its reason into the string `why`, and Parse logs it with the entry's index
 * and rejects the whole document instead of dropping one kind. The built-in table skips these
 * checks.
 */
#include "scene/EnemyKindTable.h"

#include <cmath>
#include <set>
#include <string>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"

namespace Quelvane {
namespace {

using engine::Json;

// Longest kind id accepted (it becomes part of template and mesh names).
constexpr size_t kMaxNameLength = 32;
constexpr int kMaxKinds = 64;

// Accepts 1 to 32 characters from a-z, 0-9 and underscore: "ogre_2" passes, while "Ogre", "big
// ogre" and the empty string fail.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Reads one number field; false with `why` set when it is missing, not a number or out of range.
bool ReadFloat(const Json& obj, const char* key, float lo, float hi, float& out, std::string& why) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) {
        why = std::string("\"") + key + "\" is missing or not a number";
        return false;
    }
    const double v = it->get<double>();
    // The finite test is needed because comparisons with NaN are false, so a NaN would slip past
    // both limits. Checking the double before the cast keeps a huge value from being narrowed to
    // float.
    if (!std::isfinite(v) || v < lo || v > hi) {
        why = std::string("\"") + key + "\" is out of range [" + std::to_string(lo) + ", " +
              std::to_string(hi) + "]";
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool ReadInt(const Json& obj, const char* key, int lo, int hi, int& out, std::string& why) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer()) {
        why = std::string("\"") + key + "\" is missing or not a whole number";
        return false;
    }
    // Held in 64 bits so the range test sees the real size: 5000000000 is refused here, where an
    // early cast to int could have changed it into a number inside the range.
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) {
        why = std::string("\"") + key + "\" is out of range [" + std::to_string(lo) + ", " +
              std::to_string(hi) + "]";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Reads the fields in a fixed order and stops at the first bad one, so `why` names a single fault.
// On failure `k` may already hold some of the fields; Parse throws such a half-filled kind away.
bool ReadKind(const Json& obj, EnemyKind& k, std::string& why) {
    if (!obj.is_object()) {
        why = "entry is not an object";
        return false;
    }
    auto name = obj.find("name");
    if (name == obj.end() || !name->is_string() || !ValidName(name->get<std::string>())) {
        why = "\"name\" must be 1-32 characters of a-z, 0-9 and _";
        return false;
    }
    k.name = name->get<std::string>();
    if (!ReadInt(obj, "maxHp", 1, 1000000, k.maxHp, why)) return false;
    if (!ReadInt(obj, "damage", 0, 1000000, k.damage, why)) return false;
    if (!ReadFloat(obj, "speedMove", 0.01f, 100.0f, k.speedMove, why)) return false;
    if (!ReadFloat(obj, "attackRange", 0.0f, 100.0f, k.attackRange, why)) return false;
    if (!ReadInt(obj, "m_numStar", 0, 1000, k.m_numStar, why)) return false;
    if (!ReadFloat(obj, "timeDestroy", 0.0f, 60.0f, k.timeDestroy, why)) return false;
    if (!ReadFloat(obj, "attackLength", 0.05f, 60.0f, k.attackLength, why)) return false;
    if (!ReadFloat(obj, "attackEvent", 0.0f, 1.0f, k.attackEvent, why)) return false;
    if (!ReadFloat(obj, "scale", 0.1f, 10.0f, k.scale, why)) return false;
    auto type = obj.find("attackType");
    if (type == obj.end() || !type->is_string() ||
        (type->get<std::string>() != "MELEE" && type->get<std::string>() != "RANGE")) {
        why = "\"attackType\" must be \"MELEE\" or \"RANGE\"";
        return false;
    }
    k.attackType = type->get<std::string>() == "RANGE" ? AttackType::RANGE : AttackType::MELEE;
    auto color = obj.find("color");
    if (color == obj.end() || !color->is_array() || color->size() != 3) {
        why = "\"color\" must be an array of three numbers in [0, 1]";
        return false;
    }
    float rgb[3];
    for (size_t i = 0; i < 3; ++i) {
        const Json& c = (*color)[i];
        if (!c.is_number() || !std::isfinite(c.get<double>()) || c.get<double>() < 0.0 ||
            c.get<double>() > 1.0) {
            why = "\"color\" must be an array of three numbers in [0, 1]";
            return false;
        }
        rgb[i] = static_cast<float>(c.get<double>());
    }
    k.color = engine::Color{rgb[0], rgb[1], rgb[2], 1.0f};
    return true;
}

// Fills a kind from positional arguments without range checks. Several neighbours are plain
// floats, so two swapped numbers in a row of Defaults still compile.
EnemyKind Kind(const char* name, engine::Color color, float scale, int maxHp, int damage, float speed,
               float range, int stars, float timeDestroy, float attackLength, float attackEvent,
               AttackType type) {
    EnemyKind k;
    k.name = name;
    k.color = color;
    k.scale = scale;
    k.maxHp = maxHp;
    k.damage = damage;
    k.speedMove = speed;
    k.attackRange = range;
    k.m_numStar = stars;
    k.timeDestroy = timeDestroy;
    k.attackLength = attackLength;
    k.attackEvent = attackEvent;
    k.attackType = type;
    return k;
}

}  // namespace

EnemyKindTable EnemyKindTable::Defaults() {
    EnemyKindTable t;
    t.m_FromDefaults = true;
    using AT = AttackType;
    // Reading the first row: grunt has scale 0.9, maxHp 4, damage 1, speed 2.0, range 2.5, 1 star,
    // timeDestroy 1.2, attackLength 1.30 and attackEvent 0.50. Keep the rows ordered from the
    // weakest.
    t.m_Kinds = {
        Kind("grunt", {0.45f, 0.70f, 0.30f}, 0.9f, 4, 1, 2.0f, 2.5f, 1, 1.2f, 1.30f, 0.50f, AT::MELEE),
        Kind("runner", {0.95f, 0.75f, 0.20f}, 0.8f, 6, 1, 3.2f, 2.8f, 2, 1.5f, 0.90f, 0.45f, AT::MELEE),
        Kind("slinger", {0.30f, 0.55f, 0.90f}, 1.0f, 10, 2, 2.2f, 5.0f, 3, 1.8f, 1.60f, 0.60f, AT::RANGE),
        Kind("brute", {0.75f, 0.25f, 0.20f}, 1.3f, 20, 2, 1.6f, 3.2f, 4, 2.1f, 1.80f, 0.55f, AT::MELEE),
        Kind("shaman", {0.60f, 0.30f, 0.80f}, 1.1f, 32, 3, 1.9f, 6.0f, 6, 2.4f, 2.00f, 0.65f, AT::RANGE),
        Kind("ogre", {0.35f, 0.30f, 0.25f}, 1.6f, 60, 4, 1.3f, 3.6f, 9, 3.0f, 2.40f, 0.60f, AT::MELEE),
        Kind("spider", {0.25f, 0.22f, 0.30f}, 1.2f, 90, 6, 3.0f, 2.6f, 11, 2.0f, 1.10f, 0.50f, AT::MELEE),
        Kind("giant", {0.55f, 0.45f, 0.70f}, 2.0f, 200, 9, 1.1f, 3.8f, 14, 3.4f, 2.80f, 0.60f, AT::MELEE),
    };
    return t;
}

bool EnemyKindTable::Parse(std::string_view text, std::string_view what, EnemyKindTable& out) {
    std::optional<Json> doc = engine::parse_json(text, what);
    if (!doc) return false;  // parse_json logged the syntax error
    // Points into `doc`, so it must not outlive it; it stays null when the root is not an object
    // or has no "kinds".
    const Json* list = nullptr;
    if (doc->is_object()) {
        auto it = doc->find("kinds");
        if (it != doc->end()) list = &*it;
    }
    if (!list || !list->is_array() || list->empty() || list->size() > static_cast<size_t>(kMaxKinds)) {
        engine::log::error(std::string(what) + ": expected {\"kinds\": [...]} with 1 to " +
                           std::to_string(kMaxKinds) + " enemy kinds");
        return false;
    }
    EnemyKindTable t;
    std::set<std::string> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        EnemyKind k;
        std::string why;
        if (!ReadKind((*list)[i], k, why)) {
            engine::log::error(std::string(what) + ": enemy kind " + std::to_string(i) + ": " + why);
            return false;
        }
        // insert reports false when the name is already in the set, so the second of two equal
        // names is the one whose index gets logged.
        if (!seen.insert(k.name).second) {
            engine::log::error(std::string(what) + ": enemy kind " + std::to_string(i) + ": name \"" +
                               k.name + "\" is used twice");
            return false;
        }
        t.m_Kinds.push_back(std::move(k));
    }
    // Reached once the last entry has passed, which is why a failed parse leaves `out` alone. The
    // move also carries over m_FromDefaults as false.
    out = std::move(t);
    return true;
}

EnemyKindTable EnemyKindTable::Load(std::string_view path) {
    std::optional<std::string> text = engine::AssetStore::load_text(path);
    EnemyKindTable t;
    // A missing asset and a rejected one both fall through to the same log line and the defaults;
    // for a rejected one the exact reason has already been logged during Parse.
    if (text && Parse(*text, std::string("enemy kinds (") + std::string(path) + ")", t)) return t;
    engine::log::error("enemy kinds: cannot use asset \"" + std::string(path) +
                       "\"; using the built-in table");
    return Defaults();
}

}  // namespace Quelvane

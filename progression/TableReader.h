#pragma once
// Field readers shared by the progression tables (assets/*.json). Each reader checks one field of
// a JSON object and, when it is missing or out of range, answers false with the reason in `why`;
// the table that called it then logs the table, the entry and the reason, and falls back to its
// built-in contents.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "progression/GiftData.h"
#include "progression/ResTypes.h"

namespace Quelvane {

class TableReader {
public:
    TableReader() = delete;

    // Largest amount one gift or pack may carry.
    static constexpr int kMaxAmount = 1000000;
    // Most gifts one reward list may hold.
    static constexpr size_t kMaxGifts = 16;
    // Longest display text accepted.
    static constexpr size_t kMaxText = 120;

    // The array `key` of a top-level object; null with `why` set when absent, not an array, empty
    // or longer than `maxItems`.
    static const engine::Json* ReadList(const engine::Json& doc, const char* key, size_t maxItems,
                                        std::string& why);
    // A whole-number field in [lo, hi].
    static bool ReadInt(const engine::Json& obj, const char* key, int lo, int hi, int& out, std::string& why);
    // A text field of at most kMaxText characters (empty allowed only when `allowEmpty`).
    static bool ReadText(const engine::Json& obj, const char* key, bool allowEmpty, std::string& out,
                         std::string& why);
    // A resource kind written as its member name ("GOLD").
    static bool ReadResType(const engine::Json& obj, const char* key, zephra::sdk::RES_type& out,
                            std::string& why);
    // A resource paid in the shop: GOLD or GEM only.
    static bool ReadPaidType(const engine::Json& obj, const char* key, zephra::sdk::RES_type& out,
                             std::string& why);
    // One gift: {"type": "GOLD", "amount": 100, "name": "Gold"} with an amount of 1..kMaxAmount.
    static bool ReadGift(const engine::Json& obj, GiftData& out, std::string& why);
    // A list of 1..kMaxGifts gifts under `key`.
    static bool ReadGiftList(const engine::Json& obj, const char* key, std::vector<GiftData>& out,
                             std::string& why);
    // The resource kind named `name` exactly, or none.
    static std::optional<zephra::sdk::RES_type> ResTypeFromName(std::string_view name);
    // The member name of a resource kind ("GOLD"), or its decimal value outside the set.
    static std::string ResTypeName(zephra::sdk::RES_type type);

    // The "data" list of a pack table: each entry read by `read(entry, pack, why)`, ids unique.
    // False, with a log line naming the table, the entry and the reason, on the first bad entry.
    template <class Pack, class Read>
    static bool ReadPacks(std::string_view text, std::string_view what, size_t maxPacks, Read read,
                          std::vector<Pack>& out) {
        std::optional<engine::Json> doc = engine::parse_json(text, what);
        if (!doc) return false;
        std::string why;
        const engine::Json* list = ReadList(*doc, "data", maxPacks, why);
        if (!list) {
            engine::log::error(std::string(what) + ": " + why);
            return false;
        }
        std::vector<Pack> packs;
        std::set<int> ids;
        for (size_t i = 0; i < list->size(); ++i) {
            Pack p;
            if (!read((*list)[i], p, why)) {
                engine::log::error(std::string(what) + ": pack " + std::to_string(i) + ": " + why);
                return false;
            }
            if (!ids.insert(p.id).second) {
                engine::log::error(std::string(what) + ": pack " + std::to_string(i) + ": id " +
                                   std::to_string(p.id) + " is used twice");
                return false;
            }
            packs.push_back(std::move(p));
        }
        out = std::move(packs);
        return true;
    }

    // A table read from its asset with Table::Parse, or Table::Defaults() (logged) when the asset
    // is missing or bad. `kind` names the table in the log ("chest packs").
    template <class Table>
    static Table LoadOrDefaults(std::string_view path, std::string_view kind) {
        std::optional<std::string> text = engine::AssetStore::load_text(path);
        Table t;
        if (text && Table::Parse(*text, std::string(kind) + " (" + std::string(path) + ")", t)) return t;
        engine::log::error(std::string(kind) + ": cannot use asset \"" + std::string(path) +
                           "\"; using the built-in table");
        return Table::Defaults();
    }
};

}  // namespace Quelvane

/*
 * Turns the text lists of a purchase grant into maps and answers lookups on them. A walker cuts
 * the list at commas, a splitter cuts the entry at its colon, and a number reader checks the
 * amounts; an entry that fails is logged and dropped while the walk goes on. The three map getters
 * parse on first use and keep the result, so the text fields must be filled before the first
 * lookup.
 */
#include "sdk/purchase/InappRcvObject.h"

#include <charconv>
#include <string>

#include "engine/log/Log.h"

namespace zephra::sdk {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole decimal number with an optional sign and nothing else; false when out of range.
bool parseInt(std::string_view s, int& out) {
    s = trim(s);
    // from_chars accepts a minus but no plus, so the plus is removed first: "+5" gives 5, and a
    // lone "+" is refused as empty.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Calls `fn(entry)` for each comma-separated entry of `text` (empty entries are skipped).
template <class F>
void forEachEntry(std::string_view text, F&& fn) {
    while (!text.empty()) {
        size_t comma = text.find(',');
        std::string_view entry = text.substr(0, comma);
        if (!trim(entry).empty()) fn(entry);
        // This ends the walk after the last entry. Without it npos + 1 would wrap to 0, nothing
        // would be removed and the loop would not end.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
}

// Splits "key:value" into its two parts; false unless there is exactly one colon and a key.
bool splitPair(std::string_view entry, std::string_view& key, std::string_view& value) {
    size_t colon = entry.find(':');
    if (colon == std::string_view::npos || entry.find(':', colon + 1) != std::string_view::npos) return false;
    key = trim(entry.substr(0, colon));
    value = entry.substr(colon + 1);
    return !key.empty();
}

void skipLine(std::string_view entry, const char* why) {
    engine::log::warning("quillo: ex=grant entry \"" + std::string(entry) + "\" skipped: " + why);
}

// Counts commas in the raw text without parsing it or filling the caches: "a:1,b:2" gives 2. The
// shortest full entry, such as "a:1", has three characters.
size_t countEntries(const std::string& text) {
    if (text.size() < 3) return 0;
    size_t n = 1;
    for (char c : text) n += c == ',';
    return n;
}

}  // namespace

void InappRcvObject::parseAmounts(std::string_view text, std::map<std::string, int>& out) {
    forEachEntry(text, [&](std::string_view entry) {
        std::string_view key, value;
        int amount = 0;
        // The return leaves the lambda and not parseAmounts, so "gold:100,gem:x" stores gold as
        // 100 and logs the second entry.
        if (!splitPair(entry, key, value)) return skipLine(entry, "not of the form key:amount");
        if (!parseInt(value, amount)) return skipLine(entry, "the amount is not a whole number");
        // emplace does not overwrite: with "gold:1,gold:2" the amount stays 1.
        if (!out.emplace(std::string(key), amount).second) return skipLine(entry, "the key appears twice");
    });
}

void InappRcvObject::parseEquipments(std::string_view text, std::map<std::string, InappRcvItemsObject>& out) {
    forEachEntry(text, [&](std::string_view entry) {
        std::string_view key, values;
        if (!splitPair(entry, key, values)) return skipLine(entry, "not of the form key:v#v");
        InappRcvItemsObject ob;
        // For "bow:1#2#3" the rounds read 1, 2 and 3. The entry is stored after its last value, so
        // one bad value, even the empty one in "1##3", drops the whole entry.
        while (true) {
            size_t hash = values.find('#');
            int v = 0;
            if (!parseInt(values.substr(0, hash), v)) return skipLine(entry, "a value is not a whole number");
            ob.listValue.push_back(v);
            if (hash == std::string_view::npos) break;
            values.remove_prefix(hash + 1);
        }
        if (!out.emplace(std::string(key), std::move(ob)).second)
            return skipLine(entry, "the key appears twice");
    });
}

const std::map<std::string, int>& InappRcvObject::getMoneys() {
    if (!moneysParsed_) {
        parseAmounts(money, moneys_);
        moneysParsed_ = true;
    }
    return moneys_;
}

const std::map<std::string, int>& InappRcvObject::getItems() {
    if (!itemsParsed_) {
        parseAmounts(items, items_);
        itemsParsed_ = true;
    }
    return items_;
}

const std::map<std::string, InappRcvItemsObject>& InappRcvObject::getEquipments() {
    if (!equipmentsParsed_) {
        parseEquipments(equipments, equipments_);
        equipmentsParsed_ = true;
    }
    return equipments_;
}

int InappRcvObject::getMoney(std::string_view key) {
    const auto& m = getMoneys();
    auto it = m.find(std::string(key));
    return it == m.end() ? 0 : it->second;
}

int InappRcvObject::getItem(std::string_view key) {
    const auto& m = getItems();
    auto it = m.find(std::string(key));
    return it == m.end() ? 0 : it->second;
}

// The pointer leads into the cached map, so it must not be used after this object is destroyed or
// assigned to.
const InappRcvItemsObject* InappRcvObject::getEquipment(std::string_view key) {
    const auto& m = getEquipments();
    auto it = m.find(std::string(key));
    return it == m.end() ? nullptr : &it->second;
}

int InappRcvObject::countAllItemRcv() const {
    return static_cast<int>(countEntries(items) + countEntries(equipments));
}

}  // namespace zephra::sdk

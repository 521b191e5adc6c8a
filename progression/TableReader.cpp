/*
 * Checks JSON fields one at a time and turns them into typed values for the progression tables.
 * The readers build on each other: ReadGiftList calls ReadGift for each element, which calls
 * ReadResType, ReadInt and ReadText in turn, and the first refusal travels back up through why.
 * Readers with an out parameter write it only on success, so a caller keeps its old value after a
 * failure.
 */
#include "progression/TableReader.h"

#include <cstdint>

namespace Quelvane {

using engine::Json;
using zephra::sdk::RES_type;

namespace {

// The kinds ResTypeFromName can return; one left out here would be refused by ReadResType even
// though ResTypeName can spell it.
constexpr RES_type kAllTypes[] = {RES_type::GOLD,       RES_type::GEM,       RES_type::HEART,
                                  RES_type::EAR_INGAME, RES_type::CHEST_BIG, RES_type::CHEST_ROYAL};

std::string Quoted(const char* key) {
    return std::string("\"") + key + "\"";
}

}  // namespace

const Json* TableReader::ReadList(const Json& doc, const char* key, size_t maxItems, std::string& why) {
    if (!doc.is_object()) {
        why = "the document is not an object";
        return nullptr;
    }
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array() || it->empty() || it->size() > maxItems) {
        why = Quoted(key) + " must be a list of 1 to " + std::to_string(maxItems) + " entries";
        return nullptr;
    }
    // Points into doc, so the caller must keep the document alive while it walks the list.
    return &*it;
}

bool TableReader::ReadInt(const Json& obj, const char* key, int lo, int hi, int& out, std::string& why) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer()) {
        why = Quoted(key) + " is missing or not a whole number";
        return false;
    }
    // A number above the int64 range is stored unsigned; reject it before converting.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(hi)) {
        why = Quoted(key) + " is out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]";
        return false;
    }
    // The range test runs on 64 bits before the narrowing to int: -4294967295 would narrow to 1
    // and pass as a valid amount if it were converted first.
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) {
        why = Quoted(key) + " is out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool TableReader::ReadText(const Json& obj, const char* key, bool allowEmpty, std::string& out,
                           std::string& why) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) {
        why = Quoted(key) + " is missing or not a text";
        return false;
    }
    // A reference into the JSON value, so the text is copied only once its length has been
    // accepted.
    const std::string& s = it->get_ref<const std::string&>();
    if ((!allowEmpty && s.empty()) || s.size() > kMaxText) {
        why = Quoted(key) + " must be " + (allowEmpty ? "0" : "1") + " to " + std::to_string(kMaxText) +
              " characters";
        return false;
    }
    out = s;
    return true;
}

bool TableReader::ReadResType(const Json& obj, const char* key, RES_type& out, std::string& why) {
    auto it = obj.find(key);
    std::optional<RES_type> type;
    // A missing field, a value that is not text and an unknown name all leave type empty and share
    // the one message below.
    if (it != obj.end() && it->is_string()) type = ResTypeFromName(it->get_ref<const std::string&>());
    if (!type) {
        why = Quoted(key) + " must name a resource (GOLD, GEM, HEART, EAR_INGAME, CHEST_BIG, CHEST_ROYAL)";
        return false;
    }
    out = *type;
    return true;
}

bool TableReader::ReadPaidType(const Json& obj, const char* key, RES_type& out, std::string& why) {
    // Read into a local first, so a valid but unpaid kind such as HEART does not reach out. The
    // reason left by ReadResType is replaced with the narrower one.
    RES_type t = RES_type::GOLD;
    if (!ReadResType(obj, key, t, why) || (t != RES_type::GOLD && t != RES_type::GEM)) {
        why = Quoted(key) + " must be GOLD or GEM";
        return false;
    }
    out = t;
    return true;
}

bool TableReader::ReadGift(const Json& obj, GiftData& out, std::string& why) {
    if (!obj.is_object()) {
        why = "a gift is not an object";
        return false;
    }
    // Filled field by field and moved out only when complete, so a gift with a good type but a bad
    // amount leaves out as it was.
    GiftData g;
    if (!ReadResType(obj, "type", g.type, why)) return false;
    if (!ReadInt(obj, "amount", 1, kMaxAmount, g.amount, why)) return false;
    if (!ReadText(obj, "name", false, g.name, why)) return false;
    out = std::move(g);
    return true;
}

bool TableReader::ReadGiftList(const Json& obj, const char* key, std::vector<GiftData>& out,
                               std::string& why) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_array() || it->empty() || it->size() > kMaxGifts) {
        why = Quoted(key) + " must be a list of 1 to " + std::to_string(kMaxGifts) + " gifts";
        return false;
    }
    std::vector<GiftData> gifts;
    gifts.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        GiftData g;
        if (!ReadGift((*it)[i], g, why)) {
            // Puts the list and the position, counted from 0, before the inner reason. With key
            // "gifts", a third gift of amount 0 gives: "gifts" gift 2: "amount" is out of range
            // [1, 1000000].
            why.insert(0, Quoted(key) + " gift " + std::to_string(i) + ": ");
            return false;
        }
        gifts.push_back(std::move(g));
    }
    out = std::move(gifts);
    return true;
}

// Searches by comparing with ResTypeName, so reading and writing share one spelling. Case counts:
// "GOLD" matches, while the storage name "gold" gives none.
std::optional<RES_type> TableReader::ResTypeFromName(std::string_view name) {
    for (RES_type t : kAllTypes) {
        if (ResTypeName(t) == name) return t;
    }
    return std::nullopt;
}

std::string TableReader::ResTypeName(RES_type type) {
    switch (type) {
        case RES_type::GOLD:
            return "GOLD";
        case RES_type::GEM:
            return "GEM";
        case RES_type::HEART:
            return "HEART";
        case RES_type::EAR_INGAME:
            return "EAR_INGAME";
        case RES_type::CHEST_BIG:
            return "CHEST_BIG";
        case RES_type::CHEST_ROYAL:
            return "CHEST_ROYAL";
    }
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace Quelvane

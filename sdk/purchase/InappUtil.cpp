/*
 * Reads the JSON purchase catalogue into one product list per country. parserDataSkus walks
 * countries, then their product groups, and readProduct builds and checks a product, with
 * getReceiver filling in what it grants. The first error is logged and passed up as false through
 * all levels, which rejects the whole catalogue. The grant lists are stored here as plain text;
 * their entries are not checked until InappRcvObject parses them.
 */
#include "sdk/purchase/InappUtil.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/log/Log.h"
#include "progression/PlayerPrefsBase.h"

namespace zephra::sdk {

namespace {

using engine::OrderedJson;

// Always answers false, so a caller can log the reason and give up in one return statement.
bool fail(const std::string& why) {
    engine::log::error("quillo: IAP catalogue not loaded: " + why);
    return false;
}

// Nothing is converted: a missing field or a number answers false and leaves the output as it was.
bool readString(const OrderedJson& obj, const char* name, std::string& out) {
    auto it = obj.find(name);
    if (it == obj.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// A string field of the grant: text as written, or a number as its decimal text.
bool readText(const OrderedJson& v, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    if (v.is_number_integer()) {
        out = v.dump();
        return true;
    }
    return false;
}

// One product object of the array `group` of country `country`.
bool readProduct(const OrderedJson& p, int type, const std::string& country, InappCountryOb& into) {
    const std::string where = "country \"" + country + "\"";
    if (!p.is_object()) return fail(where + ": a product is not an object");
    auto ob = std::make_shared<PkgObject>();
    ob->typeInapp = type;
    if (!readString(p, "id", ob->id) || ob->id.empty()) return fail(where + ": a product has no text \"id\"");
    if (!readString(p, "pkg", ob->sku) || ob->sku.empty())
        return fail(where + ", product \"" + ob->id + "\": no text \"pkg\"");
    if (!readString(p, "price", ob->price))
        return fail(where + ", product \"" + ob->id + "\": no text \"price\"");
    if (type != PkgObject::kNonConsumable) {
        // A missing period is allowed and keeps the default of PkgObject, while one that is
        // present but unreadable rejects the catalogue.
        if (auto it = p.find("period"); it != p.end() && !InappUtil::readInt(*it, ob->periodSub))
            return fail(where + ", product \"" + ob->id + "\": \"period\" is not a whole number");
    }
    if (auto it = p.find("mem_price"); it != p.end()) {
        if (!InappUtil::readInt(*it, ob->memPrice))
            return fail(where + ", product \"" + ob->id + "\": \"mem_price\" is not a whole number");
        // With mem_price 1 a price saved under the pkg name replaces the catalogue price, which
        // serves as the fallback. Both sku and price must therefore be read before this step.
        if (ob->memPrice == 1) ob->price = PlayerPrefsBase::Instance().getString(ob->sku, ob->price);
    }
    if (!InappUtil::getReceiver(p, *ob))
        return fail(where + ", product \"" + ob->id + "\": bad \"receiver\"");
    // Both duplicate checks come before the first insert, so the two maps and the ordered list
    // hold the same products. The lists belong to the country, so an id may not repeat across its
    // groups either, but may appear in another country.
    if (into.listWithId.count(ob->id)) return fail(where + ": the id \"" + ob->id + "\" appears twice");
    if (into.listWithSku.count(ob->sku)) return fail(where + ": the pkg \"" + ob->sku + "\" appears twice");
    into.listWithId.emplace(ob->id, ob);
    into.listWithSku.emplace(ob->sku, ob);
    // The three containers share one PkgObject, so a change made through one is seen through the
    // others. The move comes last because it empties ob.
    into.inOrder.push_back(std::move(ob));
    return true;
}

}  // namespace

// Accepts whole numbers in three spellings: 7, 7.0 and "7" all give 7. A value outside the range
// of int is refused and not cut down.
bool InappUtil::readInt(const OrderedJson& v, int& out) {
    if (v.is_number_integer()) {
        // Unsigned values are compared as uint64_t, since a very large one could turn negative as
        // int64_t and slip past the upper limit. 3000000000 is refused here.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
            out = static_cast<int>(u);
            return true;
        }
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The range is tested before the cast because converting a double that does not fit an int
        // is undefined. 7.5 fails the trunc comparison.
        if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(d);
        return true;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        const char* b = s.data();
        const char* e = b + s.size();
        if (b != e && *b == '+') ++b;
        if (b == e) return false;
        auto [p, ec] = std::from_chars(b, e, out);
        // The whole text must be used up: "+7" is read as 7, but "7 days" and " 7" are refused, as
        // spaces are not trimmed here.
        return ec == std::errc() && p == e;
    }
    return false;
}

bool InappUtil::getReceiver(const OrderedJson& data, PkgObject& ob) {
    auto rec = data.find("receiver");
    // A product without a receiver is valid and keeps the default grant. Unknown member names are
    // passed over, so the catalogue may carry extra ones.
    if (rec == data.end()) return true;
    if (!rec->is_object()) return false;
    for (auto it = rec->begin(); it != rec->end(); ++it) {
        const std::string& name = it.key();
        bool ok = true;
        if (name == "vipPoint") {
            ok = readInt(it.value(), ob.rcv.vipPoint);
        } else if (name == "removeads") {
            ok = readInt(it.value(), ob.rcv.removeads);
        } else if (name == "money") {
            ok = readText(it.value(), ob.rcv.money);
        } else if (name == "items") {
            ok = readText(it.value(), ob.rcv.items);
        } else if (name == "equipments") {
            ok = readText(it.value(), ob.rcv.equipments);
        }
        // Members read before the bad one stay in ob; readProduct then drops the object before it
        // enters a list.
        if (!ok) {
            engine::log::error("quillo: IAP receiver member \"" + name + "\" of \"" + ob.id +
                               "\" does not fit its field");
            return false;
        }
    }
    return true;
}

bool InappUtil::parserDataSkus(std::string_view data, std::map<std::string, InappCountryOb>& listCountry) {
    std::optional<OrderedJson> doc = engine::parse_ordered_json(data, "quillo: IAP catalogue");
    if (!doc) return fail("the text is not JSON");
    if (!doc->is_object()) return fail("the text is not a JSON object");
    // The result is built aside and moved over at the very end, so a failure halfway leaves the
    // caller's map unchanged, and a success replaces it entirely instead of merging.
    std::map<std::string, InappCountryOb> fresh;
    for (auto c = doc->begin(); c != doc->end(); ++c) {
        const std::string& code = c.key();
        if (!c->is_object()) return fail("country \"" + code + "\" is not an object");
        InappCountryOb country(code);
        for (auto g = c->begin(); g != c->end(); ++g) {
            int type = -1;
            if (g.key() == "sub") {
                type = PkgObject::kSubscription;
            } else if (g.key() == "consum") {
                type = PkgObject::kConsumable;
            } else if (g.key() == "non_consum") {
                type = PkgObject::kNonConsumable;
            } else {
                // Other members of a country are skipped without a log line and without checking
                // their form.
                continue;
            }
            if (!g->is_array()) return fail("country \"" + code + "\": \"" + g.key() + "\" is not an array");
            for (const OrderedJson& p : *g) {
                if (!readProduct(p, type, code, country)) return false;
            }
        }
        fresh.insert_or_assign(code, std::move(country));
    }
    listCountry = std::move(fresh);
    return true;
}

}  // namespace zephra::sdk

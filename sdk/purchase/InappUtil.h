#pragma once
// Reads the product catalogue: one JSON object whose members are countries ("default" or a
// lower-case code), each with arrays "sub", "consum" and "non_consum" of product objects.
//
// The whole text is read into a fresh table first; the caller's table is replaced only when every
// country and product was read, so a broken catalogue never leaves a half-filled list behind.

#include <map>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "sdk/purchase/InappCountryOb.h"
#include "sdk/purchase/PkgObject.h"

namespace zephra::sdk {

class InappUtil {
public:
    // Reads `data` into `listCountry` (country code -> its products). False, with a log line and
    // `listCountry` untouched, when the text is not a whole, well-formed catalogue.
    static bool parserDataSkus(std::string_view data, std::map<std::string, InappCountryOb>& listCountry);
    // Sets the fields of `ob.rcv` named by the members of `data["receiver"]`; false (logged) when a
    // value cannot be converted to its field's type.
    static bool getReceiver(const engine::OrderedJson& data, PkgObject& ob);

    // Reads a count: a whole JSON number or a decimal string; false when it is neither.
    static bool readInt(const engine::OrderedJson& v, int& out);
};

}  // namespace zephra::sdk

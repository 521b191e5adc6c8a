// Fuzz target of the ad configuration readers: step lists, level bands, id lists, and the three
// remote JSON texts (countries, price floors, default unit ids). The first byte picks the reader.
// Beyond "never crash", it checks what the readers promise: bands read back as they print, and a
// step text either parses whole or leaves the lists untouched.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/log/Log.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/ads/AdsConfigReader.h"
#include "sdk/ads/ObjectAdsCf.h"

namespace {

using fuzzing::check;

using zephra::sdk::AdsConfigMap;
using zephra::sdk::AdsConfigReader;
using zephra::sdk::ObjectAdsCf;

void fuzzStep(std::string_view text) {
    std::vector<int> circle{42}, re{43};
    const bool ok = ObjectAdsCf::parseStep(text, circle, re);
    if (!ok) check(circle == std::vector<int>{42} && re == std::vector<int>{43});
}

void fuzzBands(std::string_view text) {
    ObjectAdsCf cf("fuzz");
    cf.parserIntervalnumoverfull(text);
    for (const auto& b : cf.listIntervalShow) check(b.startlevel < b.endLevel && b.deltal4Show >= 0);
    const std::string printed = cf.listIntervaltoString();
    ObjectAdsCf again("fuzz");
    again.parserIntervalnumoverfull(printed);
    check(again.listIntervaltoString() == printed);
}

void fuzzIds(std::string_view text) {
    std::vector<int> ids;
    ObjectAdsCf::parseIdList(text, ids);
}

void fuzzRegions(std::string_view text) {
    AdsConfigMap map;
    AdsConfigReader::parseRegions(text, map);
    for (const auto& [code, cf] : map) check(cf && cf->countrycode == code);
    AdsConfigReader::parseFloors(text, map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quiet_logs(true);
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5) {
        case 0:
            fuzzStep(text);
            break;
        case 1:
            fuzzBands(text);
            break;
        case 2:
            fuzzIds(text);
            break;
        case 3:
            fuzzRegions(text);
            break;
        case 4:
            AdsConfigReader::applyDefaultIds(text, [](int) { return nullptr; });
            break;
    }
    return 0;
}

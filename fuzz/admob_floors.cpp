// Fuzz target of the in-house AdMob adapter's readers of outside text: the price-floor ladder of
// the remote configuration and the revenue message "precisionType;currencyCode;valueMicros". The
// first byte picks the reader. Beyond "never crash" it checks what they promise: the plain unit is
// always the last rung and every floor rung is one whole "ca-app" part; a revenue message is read
// only when it has exactly three parts, and its values read back from their printed form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/ads/admobmy/AdsAdmobMy.h"
#include "sdk/ads/admobmy/AdsAdmobMyBridgeBase.h"

namespace {

using fuzzing::check;

void fuzzLadder(std::string_view text) {
    const std::string plain = "ca-app-pub-0/plain";
    const auto ladder = zephra::sdk::AdsAdmobMy::buildLadder(text, plain);
    check(!ladder.empty() && ladder.back().adsid == plain);
    size_t floors = 0;
    for (size_t i = 0; i + 1 < ladder.size(); ++i) {
        const std::string& id = ladder[i].adsid;
        check(id.rfind("ca-app", 0) == 0 && id.find(';') == std::string::npos && !ladder[i].isLoaded);
        check(text.find(id) != std::string_view::npos);
        ++floors;
    }
    size_t parts = 1;
    for (char c : text) parts += c == ';';
    check(floors <= parts);
}

void fuzzPaid(std::string_view text) {
    int precision = 0;
    std::string currency;
    int64_t micros = 0;
    if (!zephra::sdk::AdsAdmobMyBridgeBase::parsePaid(text, precision, currency, micros)) return;
    size_t cuts = 0;
    for (char c : text) cuts += c == ';';
    check(cuts == 2);
    const size_t first = text.find(';');
    check(currency == text.substr(first + 1, text.rfind(';') - first - 1));
    // The printed form reads back to the same values.
    const std::string printed = std::to_string(precision) + ";" + currency + ";" + std::to_string(micros);
    int p2 = -1;
    std::string c2;
    int64_t m2 = -1;
    check(zephra::sdk::AdsAdmobMyBridgeBase::parsePaid(printed, p2, c2, m2) && p2 == precision &&
          c2 == currency && m2 == micros);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quiet_logs();
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        fuzzLadder(text);
    else
        fuzzPaid(text);
    return 0;
}

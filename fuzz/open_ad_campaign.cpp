// Fuzz target of the in-house open-ad campaign: the remote JSON reader and the stored text form.
// The first byte picks the reader. Beyond "never crash", it checks what they promise: a taken
// campaign is stored in a form that reads back to the same campaign, and a refused stored text
// leaves every field as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/ads/openads/MyOpenAdsManager.h"
#include "sdk/ads/openads/MyOpenAdsOb.h"

namespace {

using fuzzing::check;

using zephra::sdk::MyOpenAdsManager;
using zephra::sdk::MyOpenAdsOb;

void fuzzRemote(std::string_view json) {
    engine::Prefs& prefs = engine::prefs();
    // Every input starts from a stored id of 0, so any positive id may be taken.
    prefs.SetInt(MyOpenAdsManager::kKeyId, 0);
    prefs.SetString(MyOpenAdsManager::kKeyData, "");
    MyOpenAdsManager::ResetForTests();
    if (!MyOpenAdsManager::parserOpenAds(json)) {
        check(prefs.GetString(MyOpenAdsManager::kKeyData, "").empty());
        return;
    }
    const MyOpenAdsOb& taken = MyOpenAdsManager::myAdsOpen;
    check(taken.idOb > 0);
    check(prefs.GetInt(MyOpenAdsManager::kKeyId, 0) == taken.idOb);
    check(prefs.GetInt(MyOpenAdsManager::kKeyCount, -1) == taken.countShow);
    const std::string stored = prefs.GetString(MyOpenAdsManager::kKeyData, "");
    check(stored == taken.ToString());
    MyOpenAdsOb back;
    check(back.fromString(stored));
    check(back.ToString() == stored);
}

void fuzzStored(std::string_view text) {
    MyOpenAdsOb ob;
    ob.idOb = 42;
    ob.linkAds = "https://example.org/keep.png";
    const std::string before = ob.ToString();
    if (!ob.fromString(text)) {
        check(ob.ToString() == before);
        return;
    }
    (void)ob.getPosBtNo();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quiet_logs();
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        fuzzRemote(text);
    else
        fuzzStored(text);
    return 0;
}

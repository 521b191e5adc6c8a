// Remote configuration documents as they arrive from the network, through the client's parser and
// every reader that copies values into the preferences store.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "host/services/RemoteConfigClient.h"
#include "sdk/platform/RemoteConfigReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::log::set_stderr(false);
        engine::install_prefs(engine::PreferencesStore::in_memory());
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The update announcement is also read straight from the input (it is a JSON text of its own).
    zephra::sdk::RemoteConfigReaders::readUpdateAnnouncement(text);
    int parsed = 0;
    zephra::sdk::RemoteConfigReaders::parseInt(text, parsed);

    std::map<std::string, std::string> doc;
    std::string why;
    if (!host::services::RemoteConfigClient::ParseDocument(text, doc, why)) return 0;
    const zephra::sdk::RemoteConfigReaders::Getter get = [&doc](std::string_view key) {
        auto it = doc.find(std::string(key));
        return it == doc.end() ? std::string() : it->second;
    };
    zephra::sdk::RemoteConfigReaders::readGeneralKeys(get);
    zephra::sdk::RemoteConfigReaders::readUpdateAnnouncement(get("cf_game_update_android"));
    zephra::sdk::RemoteConfigReaders::readAdvertisingKeys(get);
    zephra::sdk::RemoteConfigReaders::readPromotionLists(get);
    zephra::sdk::RemoteConfigReaders::readOwnOpenAds(get);
    return 0;
}

/*
 * Vets option values and turns a run's settings into its service objects. CheckOption is static,
 * so a value can be tested before any object exists; the constructor does not repeat those tests
 * and takes its settings as given. It builds the analytics, dependency, messaging and Android
 * objects once, filling empty settings with fallbacks on the way.
 */
#include "host/services/PlatformStandIns.h"

#include <algorithm>
#include <cctype>

#include "host/services/RemoteConfigClient.h"

namespace host::services {

namespace {

// Size counts bytes, and the c < 0x80 test keeps a locale's accented letters out: "de" and "DEU"
// pass, "d", "d1" and "" do not. The lambda takes unsigned char because isalpha is undefined for
// negative values.
bool letters(const std::string& code) {
    return (code.size() == 2 || code.size() == 3) &&
           std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c) && c < 0x80; });
}

}  // namespace

bool PlatformStandIns::IsCountryCode(const std::string& code) {
    return letters(code);
}

bool PlatformStandIns::IsLanguageCode(const std::string& code) {
    return letters(code);
}

// An option not named here passes, and `error` is written only on a refusal, so an earlier text in
// it survives a success.
bool PlatformStandIns::CheckOption(const std::string& option, const std::string& value, std::string& error) {
    bool ok = true;
    const char* want = "";
    if (option == "--country") {
        ok = IsCountryCode(value);
        want = "a country code of two or three letters";
    } else if (option == "--language") {
        ok = IsLanguageCode(value);
        want = "a language code of two or three letters";
    } else if (option == "--ads-id") {
        ok = !value.empty() && value.size() <= 64 &&
             std::all_of(value.begin(), value.end(),
                         [](unsigned char c) { return std::isalnum(c) || c == '-'; });
        want = "letters, digits and '-' (at most 64)";
    } else if (option == "--remote-config") {
        ok = RemoteConfigClient::IsAllowedUrl(value);
        want = "an https:// address, or http:// on this machine (127.0.0.1, localhost)";
    }
    if (!ok) error = option + " wants " + want + ", not '" + value + "'";
    return ok;
}

PlatformStandIns::PlatformStandIns(const Settings& settings) {
    analytics_ = std::make_unique<AnalyticsService>(
        settings.dataFolder.empty() ? std::filesystem::path() : settings.dataFolder / "analytics.jsonl");
    dependencies_ = std::make_unique<DependencyCheck>(DependencyCheck::Settings{});
    messaging_ = std::make_unique<MessagingService>(MessagingService::Settings{});
    host::android::GameUtil::Settings android;
    android.country = settings.country;
    android.language =
        settings.language.empty() ? host::android::GameUtil::LocaleLanguage() : settings.language;
    android.ads_id = settings.adsId.empty() ? host::android::GameUtil::RandomAdvertisingId() : settings.adsId;
    // Without openLinks the opener keeps whatever GameUtil's settings start with.
    if (settings.openLinks) android.opener = &host::android::GameUtil::OpenWithDesktop;
    // The Android side counts the app's openings in its own storage, as the device would.
    if (!settings.dataFolder.empty())
        android.open_ad.open_count_file = settings.dataFolder / "android_open_count";
    android_ = std::make_unique<host::android::GameUtil>(std::move(android));
}

}  // namespace host::services

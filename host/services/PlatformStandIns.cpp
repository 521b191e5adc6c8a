#include "host/services/PlatformStandIns.h"

#include <algorithm>
#include <cctype>

namespace host::services {

namespace {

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
    if (settings.openLinks) android.opener = &host::android::GameUtil::OpenWithDesktop;
    android_ = std::make_unique<host::android::GameUtil>(std::move(android));
}

}  // namespace host::services

#pragma once
// The phone's platform services for one program run, made from its command-line settings: the
// Android side, the analytics service (writing "analytics.jsonl" in the data folder), messaging
// and the services' dependency check. The program keeps this object alive while its scene lives.

#include <filesystem>
#include <memory>
#include <string>

#include "host/android/GameUtil.h"
#include "host/services/AnalyticsService.h"
#include "host/services/DependencyCheck.h"
#include "host/services/MessagingService.h"

namespace host::services {

class PlatformStandIns {
public:
    struct Settings {
        // Country code the Android side answers when asked; empty: the device cannot tell.
        std::string country;
        // Language code; empty: the language of the process locale.
        std::string language;
        // Advertising identifier; empty: a random one for this run.
        std::string adsId;
        // Folder of "analytics.jsonl"; empty: records kept in memory only.
        std::filesystem::path dataFolder;
        // Links are opened with the desktop's opener (otherwise only logged).
        bool openLinks = false;
    };

    explicit PlatformStandIns(const Settings& settings);

    host::android::GameUtil& android() { return *android_; }
    AnalyticsService& analytics() { return *analytics_; }
    MessagingService& messaging() { return *messaging_; }
    DependencyCheck& dependencies() { return *dependencies_; }

    // Checks the value of one of the programs' options --country, --language, --ads-id and
    // --remote-config; false with `error` set when it is not acceptable.
    static bool CheckOption(const std::string& option, const std::string& value, std::string& error);
    // Whether `code` is a plausible country code (two or three ASCII letters).
    static bool IsCountryCode(const std::string& code);
    // Whether `code` is a plausible language code (two or three ASCII letters).
    static bool IsLanguageCode(const std::string& code);

private:
    // Declared in this order so the Android side and the services stop before the analytics file closes.
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<DependencyCheck> dependencies_;
    std::unique_ptr<MessagingService> messaging_;
    std::unique_ptr<host::android::GameUtil> android_;
};

}  // namespace host::services

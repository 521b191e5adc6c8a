#pragma once
// The SDK's bridge to the analytics, remote-configuration and messaging services: logs analytics
// events (queued until the services are initialised, each one mirrored to the engine's own
// analytics), fetches and activates the remote configuration once per launch and hands its values
// to their readers, keeps the messaging token and reports ad revenue as analytics events.
//
// Every operation is fire-and-forget; nothing fails when the services are missing. Answers of the
// services that arrive on their threads are moved to the main thread through the SDK's main-thread
// dispatcher before anything here changes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "host/services/AnalyticsService.h"
#include "host/services/RemoteConfigClient.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/FirCallbacks.h"
#include "sdk/platform/FirLogRing.h"
#include "sdk/platform/QueueLogFir.h"

namespace host::services {
class MessagingService;
class DependencyCheck;
}  // namespace host::services

namespace zephra::sdk {

// The services the helper talks to; any of them may be missing.
struct FirServices {
    host::services::AnalyticsService* analytics = nullptr;
    host::services::MessagingService* messaging = nullptr;
    host::services::DependencyCheck* dependencies = nullptr;
    // Where and how the remote configuration is fetched (none: no remote configuration).
    std::optional<host::services::RemoteConfigClient::Settings> remoteConfig{};
};

class FIRhelper final : public engine::Component {
public:
    // The live helper; set by the first instance when created.
    static FIRhelper* Instance;
    // Run once the remote values have been applied.
    static FirCallbacks CBGetconfig;
    // Events logged before the services were ready.
    static FirLogRing listWaitLog;
    // Result of the dependency check; 7 until it answers, 0 = available.
    static int dependencyStatus;
    // Revenue (USD) at which the daily ad-revenue event is sent.
    static float ValueDailyAdRevenew;
    // Turns accumulated AdMob micro-units into the same scale ("ad_va_divide").
    static int64_t AdmobRevenewDivide;
    // "is_log_admob_va2af".
    static int isLogAdmobRevenueAppsFlyer;
    // Events kept waiting at most; older ones are dropped (a launch without the services).
    static constexpr size_t kMaxWaitLog = 1000;

    // 0 until the services are initialised in this launch, then 1.
    int statusInitFir = 0;
    // The messaging token.
    std::string gcm_id;

    explicit FIRhelper(FirServices services = {});
    ~FIRhelper() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // Logs an event with no parameters.
    static void logEvent(std::string_view name);
    // Logs an event with parameters.
    static void logEvent(std::string_view name, const FirParams& param);
    // Sets a user property; ignored until the services are initialised.
    static void setUserProperty(const std::string& name, const std::string& value);

    // One MAX impression's revenue report.
    static void logEventAdsPaidMax(const std::string& adUnitId, const std::string& adUnitIdentifier,
                                   const std::string& networkName, const std::string& adFormat,
                                   double revenue, const std::string& countryCode,
                                   const std::string& networkPlacement);
    // One ironSource impression's revenue report.
    static void logEventAdsPaidIron(const std::string& adUnit, const std::string& adNetwork,
                                    const std::string& instanceName, double revenue);
    // One AdMob impression's revenue report (kind 0 banner, 1 interstitial, 2 rewarded).
    static void logEventAdsPaidAdmob(int kind, const std::string& adUnitId, int precisionType,
                                     const std::string& currencyCode, int64_t valueMicros);

    // Decides whether to offer the update prompt.
    void checkUpdate();
    // Initialises the services (after a good dependency check).
    void InitializeFirebase();
    // Continues a finished remote-configuration fetch (main thread).
    void onFetchComplete(const host::services::FetchOutcome& outcome);
    // Applies the active remote values in their order, then runs CBGetconfig.
    void applyRemoteValues();
    // The messaging token arrived (main thread).
    void onTokenReceived(const std::string& token);
    // A pushed message arrived (main thread).
    void onMessageReceived(const std::string& from, const std::string& title);

    // The promotion list operations (kept by CrossPromo).
    // The current promotion.
    static inline CrossPromo::GamePtr& gamePromoCurr = CrossPromo::gamePromoCurr;
    // Applies the remote promotion list ("cf_game_promo_android"); false when nothing was applied.
    bool parserPromo();
    static CrossPromo::GamePtr getGamePromo() { return CrossPromo::getGamePromo(); }
    static CrossPromo::GamePtr nextGamePromo() { return CrossPromo::nextGamePromo(); }
    static CrossPromo::GamePtr getGameHasIcon() { return CrossPromo::getGameHasIcon(); }
    static std::vector<CrossPromo::GamePtr> getListGamePromo(int num) {
        return CrossPromo::getListGamePromo(num);
    }
    static void onClickPromoGame(const PromoGameOb& game) { CrossPromo::onClickPromoGame(game); }
    static void checkOvertimePromoClick() { CrossPromo::checkOvertimePromoClick(); }

    // Names of the events logged while this helper was alive (the latest 512), oldest first.
    std::vector<std::string> events() const { return events_.names(); }
    // The remote-configuration client (null without one).
    host::services::RemoteConfigClient* remoteConfig() const { return rc_.get(); }

    // The embedded default remote document.
    static const char* DefaultRemoteDocument();

private:
    void sendEvent(std::string_view name, const FirParams* param);
    static void addAdRevenue(const char* key, double usd, int64_t admobUnits);

    FirServices services_;
    std::unique_ptr<host::services::RemoteConfigClient> rc_;
    FirLogRing events_{512};
    bool remoteApplied_ = false;
    bool subscribed_ = false;
};

}  // namespace zephra::sdk

/*
 * Sends analytics events, applies the remote configuration, keeps the messaging token and totals
 * ad revenue, all through one live helper. Awake claims Instance and builds the
 * remote-configuration client; Start runs the dependency check, whose good answer reaches
 * InitializeFirebase through the dispatcher. That step subscribes to messaging, starts the fetch
 * and replays the events that sendEvent queued before it. A successful fetch leads through
 * onFetchComplete to applyRemoteValues, which runs the readers, may call checkUpdate again and
 * ends with CBGetconfig. Preferences carry the revenue sums, the update state and the token from
 * one launch to the next.
 */
#include "sdk/platform/FIRhelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/web/WebRequests.h"
#include "host/services/DependencyCheck.h"
#include "host/services/MessagingService.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "sdk/platform/RemoteConfigReaders.h"
#include "sdk/platform/SdkClock.h"
#include "ui/SDKManager.h"

namespace zephra::sdk {

using host::services::AnalyticsSender;
using host::services::FetchFailureReason;
using host::services::FetchOutcome;
using host::services::FetchTaskStatus;
using host::services::LastFetchStatus;

// Statics outlive a helper. The live one clears Instance and CBGetconfig in OnDestroy, Awake
// empties the wait queue and reloads the two AdMob settings, and Start puts dependencyStatus back
// to 7.
FIRhelper* FIRhelper::Instance = nullptr;
FirCallbacks FIRhelper::CBGetconfig;
FirLogRing FIRhelper::listWaitLog{FIRhelper::kMaxWaitLog};
int FIRhelper::dependencyStatus = 7;
float FIRhelper::ValueDailyAdRevenew = 0.003f;
int64_t FIRhelper::AdmobRevenewDivide = 10000000;
int FIRhelper::isLogAdmobRevenueAppsFlyer = 1;

namespace {

// This build's version number, compared with the announced one.
constexpr int kBuildVersion = 3;
// The app's own package id.
constexpr const char* kOwnPackage = "com.quelvane.app";
// Parameters of an event sent without any.
const FirParams kNoParams;

// Writes "prefix" + name to the log without building a string.
void logLine(std::string_view prefix, std::string_view name) {
    // String views need not end in a zero, so both are printed with an explicit length. A
    // 50-character prefix and a 160-character name want 210 characters; snprintf returns 210
    // although only 191 fit, hence the clamp before the view is made.
    char buf[192];
    const int n = std::snprintf(buf, sizeof buf, "%.*s%.*s", static_cast<int>(prefix.size()), prefix.data(),
                                static_cast<int>(std::min<size_t>(name.size(), 160)), name.data());
    engine::log::info(
        std::string_view(buf, static_cast<size_t>(std::max(0, std::min<int>(n, sizeof buf - 1)))));
}

// Handed to SetDefaults in Awake. The last two entries repeat the 10000000 and 1 that Awake uses
// as preference fallbacks, so both sources start from the same numbers.
constexpr const char* kDefaultDocument = R"({
  "LvShowRate": "",
  "cf_flag_mylog": "",
  "cf_url_mylog": "",
  "cf_count_open_checkcon": "",
  "cf_lv_checkcon": "",
  "cf_adcanvas_CMP": "",
  "cf_adcanvas_enable": "",
  "cf_adcanvas_alshow": "",
  "cf_adcanvas_click": "",
  "is_unload_when_lowmem": "",
  "cf_ver_os_show_idfa": "",
  "cf_ver_game_show_idfa": "",
  "level_show_request_IDFA_iOS": "",
  "cf_game_update_android": "",
  "ads_region_android": "",
  "admob_defaultid_android": "",
  "admob_floor_cpm_android": "",
  "ad_va_divide": "10000000",
  "is_log_admob_va2af": "1"
})";

std::string formatUtc(int64_t ms) {
    const int64_t secs = ms / 1000;
    int64_t days = secs / 86400;
    int64_t rem = secs % 86400;
    // Division rounds toward zero, so times before 1970 leave a negative remainder. For -1000 ms,
    // days is 0 and rem is -1; the correction gives rem 86399 and days -1, printed as 1969-12-31
    // 23:59:59 UTC.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    engine::LocalDate d = engine::civil_from_days(days);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d UTC", d.year, d.month, d.day,
                  static_cast<int>(rem / 3600), static_cast<int>(rem / 60 % 60), static_cast<int>(rem % 60));
    return buf;
}

std::string shortNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// A printable, bounded form of outside text for the log.
std::string printable(std::string_view s, size_t max) {
    std::string out;
    // Bytes above 0x7e fail one of the two tests whether char is signed or not, so a two-byte
    // UTF-8 letter becomes two question marks. Line breaks are replaced too, which keeps outside
    // text on one log line.
    for (char c : s.substr(0, max)) out.push_back((c >= 0x20 && c < 0x7f) ? c : '?');
    if (s.size() > max) out += "...";
    return out;
}

// A revenue figure from an ad network: non-finite or negative values count as nothing.
double cleanRevenue(double v) {
    // A NaN added to a stored sum would stay there, and the threshold comparison in addAdRevenue
    // would never hold again. The caller still logs the impression, with a value of 0.
    if (!std::isfinite(v) || v < 0.0) {
        engine::log::warning("quillo: ad revenue ignored: not a usable amount");
        return 0.0;
    }
    return v;
}

// The update prompt of the start-up object, once it offers one; false when nothing was shown.
template <class Sdk>
bool showUpdateOf(Sdk* sdk, int ver, int status, const std::string& gameid, const std::string& link,
                  const std::string& title, const std::string& des) {
    // The test depends on the template parameter, so the call is compiled only when Sdk has a
    // matching showUpdate. A false result makes checkUpdate leave its preferences alone.
    if constexpr (requires { sdk->showUpdate(ver, status, gameid, link, title, des); }) {
        if (!sdk) return false;
        sdk->showUpdate(ver, status, gameid, link, title, des);
        return true;
    } else {
        engine::log::info("quillo: update prompt not available in this build; update not offered");
        return false;
    }
}

}  // namespace

const char* FIRhelper::DefaultRemoteDocument() {
    return kDefaultDocument;
}

FIRhelper::FIRhelper(FirServices services) : services_(std::move(services)) {}

FIRhelper::~FIRhelper() = default;

void FIRhelper::Awake() {
    // A second helper stays inactive: without Instance its Start returns at once, and its rc_
    // stays null.
    if (Instance) return;
    Instance = this;
    engine::Prefs& prefs = engine::prefs();
    gcm_id = prefs.GetString("get_gcm_id", "");
    // Values kept from an earlier launch apply until a fetch replaces them. The divisor must stay
    // above zero, so a stored 0 or negative number gives 10000000.
    isLogAdmobRevenueAppsFlyer = prefs.GetInt("is_log_admob_va2af", 1);
    const int divide = prefs.GetInt("ad_va_divide", 10000000);
    AdmobRevenewDivide = divide > 0 ? divide : 10000000;
    if (services_.analytics) {
        services_.analytics->LogEvent(AnalyticsSender::Engine, "Login", {{"value", int64_t{1}}},
                                      SdkNowUtcMs());
    }
    checkOvertimePromoClick();
    // The queue is static and may still hold events from an earlier helper; they are dropped here.
    listWaitLog.clear();
    if (services_.remoteConfig) {
        engine::Scene& sc = scene();
        // The clock callback refers to the scene, so the client must go before the scene does;
        // OnDestroy resets it.
        rc_ = std::make_unique<host::services::RemoteConfigClient>(sc.system<engine::WebRequests>().client(),
                                                                   sc.dispatcher(), *services_.remoteConfig,
                                                                   [&sc] { return sc.clock().now_utc_ms(); });
        rc_->SetDefaults(kDefaultDocument);
    }
}

void FIRhelper::Start() {
    if (Instance != this) return;
    engine::log::info("quillo: fir Start 0");
    checkUpdate();
    // The promotion pictures are fetched once the start-up work is over (unscaled time: ads pause the game).
    StartCoroutine([]() -> engine::Routine {
        co_await engine::wait_realtime(15.0f);
        CrossPromo::downloadIcons();
    }());
    statusInitFir = 0;
    dependencyStatus = 7;
    // Without the check statusInitFir stays 0: events wait in listWaitLog while their Engine
    // copies still go out.
    if (!services_.dependencies) {
        engine::log::info("quillo: Could not resolve all Firebase dependencies: no services on this device");
        return;
    }
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance;
    if (!dispatcher) {
        engine::log::warning("quillo: no main-thread dispatcher; the services stay uninitialised");
        return;
    }
    // The answer can arrive after the helper is destroyed, so the callbacks carry a handle and
    // resolve it on the main thread instead of capturing this.
    engine::Handle<FIRhelper> self(this);
    // Runs on the check's thread: only the dispatcher's locked queue is touched there.
    services_.dependencies->CheckAndFixAsync([dispatcher, self](int status) {
        dispatcher->Enqueue([self, status] {
            FIRhelper* helper = self.get();
            if (!helper) return;
            dependencyStatus = status;
            if (status == 0) {
                helper->InitializeFirebase();
            } else {
                engine::log::info("quillo: Could not resolve all Firebase dependencies: " +
                                  std::to_string(status));
            }
        });
    });
}

void FIRhelper::OnDestroy() {
    if (services_.dependencies) services_.dependencies->Cancel();
    // Only a helper that subscribed may unsubscribe; a spare one sharing the same service would
    // otherwise cut off the live one.
    if (subscribed_ && services_.messaging) services_.messaging->Unsubscribe();
    subscribed_ = false;
    rc_.reset();
    if (Instance == this) {
        Instance = nullptr;
        CBGetconfig.clear();
    }
}

void FIRhelper::InitializeFirebase() {
    if (statusInitFir == 1) return;
    engine::log::info("quillo: firHelper InitializeFirebase");
    statusInitFir = 1;
    engine::Handle<FIRhelper> self(this);
    if (services_.messaging) {
        MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance;
        if (dispatcher) {
            // Both run on the messaging service's thread.
            services_.messaging->Subscribe(
                [dispatcher, self](const std::string& token) {
                    dispatcher->Enqueue([self, token] {
                        if (FIRhelper* helper = self.get()) helper->onTokenReceived(token);
                    });
                },
                [dispatcher, self](const host::services::PushMessage& m) {
                    dispatcher->Enqueue([self, from = m.from, title = m.title] {
                        if (FIRhelper* helper = self.get()) helper->onMessageReceived(from, title);
                    });
                });
            subscribed_ = true;
            // Registration comes after Subscribe, so that a token it brings already has a
            // receiver.
            services_.messaging->EnableRegistration();
        }
    }
    if (rc_) {
        rc_->Fetch([self](const FetchOutcome& outcome) {
            if (FIRhelper* helper = self.get()) helper->onFetchComplete(outcome);
        });
    }
    if (services_.analytics) services_.analytics->LogEvent(AnalyticsSender::Sdk, "login", {}, SdkNowUtcMs());
    // Replays the waiting events to the Sdk sender only, since sendEvent gave the Engine sender
    // its copy when each was logged. The queue is emptied even when there is no analytics service.
    for (size_t i = 0; i < listWaitLog.size(); ++i) {
        const QueueLogFir& e = listWaitLog[i];
        const bool withParams = e.param && !e.param->empty();
        if (services_.analytics)
            services_.analytics->LogEvent(AnalyticsSender::Sdk, e.name, withParams ? *e.param : kNoParams,
                                          SdkNowUtcMs());
        logLine(withParams ? "quillo: fir log21 event=" : "quillo: fir log11 event=", e.name);
    }
    listWaitLog.clear();
}

void FIRhelper::logEvent(std::string_view name) {
    // Without a live helper the event is only written to the log: it is neither queued nor sent to
    // the Engine sender.
    if (Instance) {
        Instance->sendEvent(name, nullptr);
    } else {
        logLine("quillo: fir memlog=", name);
    }
}

void FIRhelper::logEvent(std::string_view name, const FirParams& param) {
    if (Instance) {
        Instance->sendEvent(name, &param);
    } else {
        logLine("quillo: fir memlog=", name);
    }
}

// An event goes three ways: its name into events_, the event itself to the Sdk sender or, until
// statusInitFir is 1, into listWaitLog, and a copy to the Engine sender at once. A null or empty
// param counts as no parameters.
void FIRhelper::sendEvent(std::string_view name, const FirParams* param) {
    events_.push(name, nullptr);
    const bool withParams = param && !param->empty();
    if (statusInitFir == 1) {
        if (services_.analytics)
            services_.analytics->LogEvent(AnalyticsSender::Sdk, name, withParams ? *param : kNoParams,
                                          SdkNowUtcMs());
        logLine(withParams ? "quillo: fir log2 event=" : "quillo: fir log1 event=", name);
    } else {
        if (listWaitLog.push(name, param))
            logLine("quillo: fir memlog full; oldest event dropped for ", name);
        logLine("quillo: fir memlog=", name);
    }
    if (services_.analytics)
        services_.analytics->LogEvent(AnalyticsSender::Engine, name, param ? *param : kNoParams,
                                      SdkNowUtcMs());
}

void FIRhelper::setUserProperty(const std::string& name, const std::string& value) {
    FIRhelper* helper = Instance;
    // Properties have no queue, unlike events: one set too early is lost and must be set again
    // once the services are initialised.
    if (!helper || helper->statusInitFir != 1) return;
    if (helper->services_.analytics)
        helper->services_.analytics->SetUserProperty(AnalyticsSender::Sdk, name, value, SdkNowUtcMs());
}

// Adds one report to the sum named by key, then checks the three sums together. No date takes
// part: reaching ValueDailyAdRevenew is what sends the event. The key also decides which amount
// counts, admobUnits for the AdMob sum and usd for the other two.
void FIRhelper::addAdRevenue(const char* key, double usd, int64_t admobUnits) {
    engine::Prefs& prefs = engine::prefs();
    double maxLtv = prefs.GetFloat("mem_paid_max_ltv", 0.0f);
    double ironLtv = prefs.GetFloat("mem_paid_iron_ltv", 0.0f);
    int64_t admobLtv = prefs.GetInt("mem_paid_admob_ltv", 0);
    const std::string_view k = key;
    if (k == "mem_paid_max_ltv") maxLtv += usd;
    if (k == "mem_paid_iron_ltv") ironLtv += usd;
    if (k == "mem_paid_admob_ltv") {
        // Summed in 64 bits and held within 0 to 2147483647, because it is stored as a 32-bit
        // value.
        admobLtv = std::clamp<int64_t>(admobLtv + admobUnits, 0, std::numeric_limits<int32_t>::max());
    }
    const int64_t divide = AdmobRevenewDivide > 0 ? AdmobRevenewDivide : 10000000;
    // With a divisor of 10000000, 20000 stored units are 0.002; a MAX sum of 0.001 brings the
    // total to the default threshold of 0.003. As a double, 0.003f lies about 2.6e-11 above 0.003,
    // so without the small margin a single report of exactly 0.003 would fall short.
    const double total = maxLtv + ironLtv + static_cast<double>(admobLtv) / static_cast<double>(divide);
    // The accumulators are stored as floats: allow for their rounding at the threshold.
    if (total + 1e-9 >= static_cast<double>(ValueDailyAdRevenew)) {
        // All three sums restart together, before the event goes out, so the revenue in total is
        // not counted again.
        prefs.SetFloat("mem_paid_max_ltv", 0.0f);
        prefs.SetFloat("mem_paid_iron_ltv", 0.0f);
        prefs.SetInt("mem_paid_admob_ltv", 0);
        engine::log::info("quillo: firhelper logEventAdsPaidDaily ltv=" + shortNumber(total));
        logEvent("Daily_Ads_Revenue", FirParams{{"value", total}, {"currency", std::string("USD")}});
        return;
    }
    if (k == "mem_paid_admob_ltv") {
        prefs.SetInt(key, static_cast<int32_t>(admobLtv));
    } else {
        prefs.SetFloat(key, static_cast<float>(k == "mem_paid_max_ltv" ? maxLtv : ironLtv));
    }
}

void FIRhelper::logEventAdsPaidMax(const std::string& /*adUnitId*/, const std::string& adUnitIdentifier,
                                   const std::string& networkName, const std::string& adFormat,
                                   double revenue, const std::string& /*countryCode*/,
                                   const std::string& /*networkPlacement*/) {
    const double usd = cleanRevenue(revenue);
    logEvent("ad_impression", FirParams{{"ad_platform", std::string("AppLovin")},
                                        {"ad_source", networkName},
                                        {"ad_unit_name", adUnitIdentifier},
                                        {"ad_format", adFormat},
                                        {"value", usd},
                                        {"currency", std::string("USD")}});
    addAdRevenue("mem_paid_max_ltv", usd, 0);
}

void FIRhelper::logEventAdsPaidIron(const std::string& adUnit, const std::string& adNetwork,
                                    const std::string& instanceName, double revenue) {
    const double usd = cleanRevenue(revenue);
    // ironSource calls the format the ad unit, so adUnit goes to ad_format and instanceName to
    // ad_unit_name.
    logEvent("ad_impression", FirParams{{"ad_platform", std::string("ironSource")},
                                        {"ad_source", adNetwork},
                                        {"ad_unit_name", instanceName},
                                        {"ad_format", adUnit},
                                        {"value", usd},
                                        {"currency", std::string("USD")}});
    addAdRevenue("mem_paid_iron_ltv", usd, 0);
}

void FIRhelper::logEventAdsPaidAdmob(int kind, const std::string& adUnitId, int /*precisionType*/,
                                     const std::string& currencyCode, int64_t valueMicros) {
    if (valueMicros < 0) {
        engine::log::warning("quillo: ad revenue ignored: not a usable amount");
        valueMicros = 0;
    }
    static constexpr const char* kFormats[] = {"Banner", "Interstitial", "Rewarded"};
    // A kind outside 0 to 2 must not index the table; 3 gives Unknown.
    const char* format = (kind >= 0 && kind < 3) ? kFormats[kind] : "Unknown";
    // valueMicros counts millionths: 2500 is reported as 0.0025. addAdRevenue gets the integer
    // itself and scales it when summing.
    logEvent("ad_impression",
             FirParams{{"ad_platform", std::string("AdMob")},
                       {"ad_source", std::string("AdMob")},
                       {"ad_unit_name", adUnitId},
                       {"ad_format", std::string(format)},
                       {"value", static_cast<double>(valueMicros) / 1e6},
                       {"currency", currencyCode.empty() ? std::string("USD") : currencyCode}});
    addAdRevenue("mem_paid_admob_ltv", 0.0, valueMicros);
}

// Works on stored preferences and the clock, so it can run at start-up, before any fetch, and
// again after a new announcement.
void FIRhelper::checkUpdate() {
    engine::Prefs& prefs = engine::prefs();
    const int ver = prefs.GetInt("update_ver", 3);
    const int status = prefs.GetInt("update_status", 0);
    const int dayCf = prefs.GetInt("update_day_cf", 0);
    const std::string gameid = prefs.GetString("update_gameid", kOwnPackage);
    const std::string link = prefs.GetString("update_link", "");
    const std::string title = prefs.GetString("update_title", "");
    const std::string des = prefs.GetString("update_des", "");
    const int verShow = prefs.GetInt("update_ver_show", 0);
    const int dayInstall = prefs.GetInt("update_day_install", -1);

    engine::Clock& clock = scene().clock();
    const engine::LocalDate today = clock.local_date();
    const int dayOfYear = static_cast<int>(engine::days_from_civil(today.year, today.month, today.day) -
                                           engine::days_from_civil(today.year, 1, 1)) +
                          1;
    const int todayNumber = today.year * 365 + dayOfYear;
    int days = 0;
    // The first check stores today and counts as day 0. With update_day_cf at 2, nothing is
    // offered until the day number has grown by 2.
    if (dayInstall < 0) {
        prefs.SetInt("update_day_install", todayNumber);
    } else {
        days = todayNumber - dayInstall;
    }
    if (ver < kBuildVersion || days < dayCf) return;
    const int nowMinutes = static_cast<int>(clock.now_utc_ms() / 60000);
    bool offer = false;
    if (status == 1) {
        // Status 1 is a one-time offer: open when no prompt is recorded for this build, otherwise
        // only after more than 1800 minutes, or 30 hours. A gap of 1800 is refused, 1801 accepted.
        // Any other nonzero status offers at every check.
        offer = verShow < kBuildVersion || nowMinutes - prefs.GetInt("update_memtime_show", 0) > 1800;
    } else {
        offer = status != 0;
    }
    if (!offer) return;
    if (!(gameid.size() > 3 || link.size() >= 11)) return;
    engine::log::info("quillo: checkUpdate offer ver=" + std::to_string(ver) +
                      " status=" + std::to_string(status));
    // Returning before the writes keeps status 1, so a prompt that could not be shown is tried
    // again at a later check.
    if (!showUpdateOf(SDKManager::Instance, ver, status, gameid, link, title, des)) return;
    if (status == 1) {
        prefs.SetInt("update_status", 0);
        prefs.SetInt("update_ver_show", kBuildVersion);
        prefs.SetInt("update_memtime_show", nowMinutes);
    }
}

void FIRhelper::onFetchComplete(const FetchOutcome& outcome) {
    // The task result is only logged; outcome.status alone decides whether values are applied.
    switch (outcome.task) {
        case FetchTaskStatus::Canceled:
            engine::log::info("quillo: Fetch canceled.");
            break;
        case FetchTaskStatus::Faulted:
            engine::log::info("quillo: Fetch encountered an error.");
            break;
        case FetchTaskStatus::Completed:
            engine::log::info("quillo: Fetch completed successfully!");
            break;
    }
    if (!outcome.error.empty()) engine::log::warning("quillo: remote config: " + outcome.error);
    switch (outcome.status) {
        case LastFetchStatus::Success:
            engine::log::info("quillo: Remote data loaded and ready (last fetch time " +
                              formatUtc(outcome.fetchTimeMs) + ").");
            // Activate comes before the readers, which are meant to see the fetched values rather
            // than the former ones.
            if (rc_) rc_->Activate();
            applyRemoteValues();
            return;
        case LastFetchStatus::Failure:
            if (outcome.reason == FetchFailureReason::Throttled) {
                engine::log::info("quillo: Fetch throttled until " + formatUtc(outcome.throttleEndMs));
            } else {
                engine::log::info("quillo: Fetch failed for unknown reason");
            }
            return;
        case LastFetchStatus::Pending:
            engine::log::info("quillo: Latest Fetch call still pending.");
            return;
    }
}

void FIRhelper::applyRemoteValues() {
    if (!rc_ || remoteApplied_) return;
    // Set before any reader runs, so a second successful fetch, or a call from within a reader or
    // callback, changes nothing.
    remoteApplied_ = true;
    host::services::RemoteConfigClient* rc = rc_.get();
    const RemoteConfigReaders::Getter get = [rc](std::string_view key) { return rc->GetString(key); };
    // Each reader is on its own: a fault in one never keeps the next from running.
    auto guarded = [](const char* what, const std::function<void()>& reader) {
        try {
            reader();
        } catch (const std::exception& e) {
            engine::log::warning(std::string("quillo: remote ") + what + " not applied: " + e.what());
        }
    };
    guarded("advertising keys", [&] {
        RemoteConfigReaders::readAdvertisingKeys(get);
        // Read after the reader, so that numbers it stored count in this launch and not only from
        // the next Awake.
        const int divide = engine::prefs().GetInt("ad_va_divide", 10000000);
        AdmobRevenewDivide = divide > 0 ? divide : 10000000;
        isLogAdmobRevenueAppsFlyer = engine::prefs().GetInt("is_log_admob_va2af", 1);
    });
    guarded("promotion lists", [&] { RemoteConfigReaders::readPromotionLists(get); });
    guarded("update announcement", [&] {
        if (RemoteConfigReaders::readUpdateAnnouncement(get("cf_game_update_android"))) checkUpdate();
    });
    guarded("own open ads", [&] { RemoteConfigReaders::readOwnOpenAds(get); });
    guarded("general keys", [&] { RemoteConfigReaders::readGeneralKeys(get); });
    // Runs last, so that the callbacks find the readers done and the statics refreshed, even when
    // one reader has failed.
    CBGetconfig.run();
    engine::log::info("quillo: parserConfig1");
}

bool FIRhelper::parserPromo() {
    if (!rc_) return false;
    const std::string text = rc_->GetString("cf_game_promo_android");
    return !text.empty() && CrossPromo::parserPromo(text);
}

void FIRhelper::onTokenReceived(const std::string& token) {
    // The token lets a sender reach this device: only its start goes to the log.
    engine::log::info("quillo: Token: " + printable(token, 8));
    // An empty or oversized token leaves the stored one in use; 4096 characters are still
    // accepted, 4097 are not.
    if (token.empty() || token.size() > 4096) return;
    gcm_id = token;
    engine::Prefs& prefs = engine::prefs();
    prefs.SetString("get_gcm_id", gcm_id);
    prefs.SetInt("mem_send_gcm_ok", 0);
}

void FIRhelper::onMessageReceived(const std::string& from, const std::string& title) {
    // Nothing is kept: each field is cut to 64 printable characters and only logged.
    engine::log::info("quillo: message received from " + printable(from, 64) +
                      " title=" + printable(title, 64));
}

}  // namespace zephra::sdk

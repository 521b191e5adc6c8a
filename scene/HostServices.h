#pragma once
// What the program that builds the game scene lends it: services that stand in for the phone and
// settings chosen on the command line. Every pointer is non-owning and may be null (the scene then
// answers as the device would without that service); the program keeps each one alive for as long
// as the scene lives.

#include <string>

namespace host::adnet {
class MediationSdk;
class AdmobMyPlugin;
}  // namespace host::adnet
namespace host::android {
class GameUtil;
}  // namespace host::android
namespace host::services {
class AnalyticsService;
class MessagingService;
class DependencyCheck;
}  // namespace host::services

namespace Quelvane {

// Services and settings handed to BuildGameScene.
struct HostServices {
    // The mediation SDK the MAX adapters talk to; null leaves them without an SDK (no ads ready).
    host::adnet::MediationSdk* mediation = nullptr;
    // The in-house AdMob plugins behind the adapters of networks 0 and 10; null: those adapters
    // have no plugin (every load fails at once).
    host::adnet::AdmobMyPlugin* admobMy = nullptr;
    host::adnet::AdmobMyPlugin* admobMyLow = nullptr;
    // Base of the backend event log ("http://127.0.0.1:PORT/api"); stored as "mem_url_log" at start.
    // Empty keeps the stored address (none on a fresh installation: the event log stays offline).
    std::string backendUrl;
    // Address whose Date header gives the online time; empty: the origin of backendUrl + "/time"
    // when that is set, else none.
    std::string timeOnlineUrl;
    // The Android side the platform bridge calls; null: every call answers its neutral value.
    host::android::GameUtil* android = nullptr;
    // Analytics (events and user properties), messaging and the services' dependency check;
    // null: the analytics bridge keeps its events queued and mirrors them nowhere.
    host::services::AnalyticsService* analytics = nullptr;
    host::services::MessagingService* messaging = nullptr;
    host::services::DependencyCheck* dependencies = nullptr;
    // Address of the remote configuration document (https, or http on loopback); empty: none fetched.
    std::string remoteConfigUrl;
    // Least time between two fetches that reach the server, in seconds (0 in development).
    int remoteConfigIntervalSeconds = 12 * 3600;
    // Whether the start-up object shows its 3 s splash before loading counts as finished (the
    // programs show it unless told --no-splash; scenes built for tests skip it).
    bool showSplash = false;
};

}  // namespace Quelvane

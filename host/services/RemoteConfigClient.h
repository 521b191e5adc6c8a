#pragma once
// The remote-configuration service as the phone's SDK offers it: fetch the document from an
// address, then activate it; values are read as text by key, from the active document or else the
// defaults. The document is a flat JSON object {"key": "text", ...} (numbers and booleans become
// text, nested objects and lists their JSON text).
//
// A fetch within the minimum interval after a successful one answers from the cache without asking
// the server; a server answering 429 throttles fetches until its Retry-After (at least a minute)
// has passed; a second fetch while one is in flight answers "pending". The fetched and active
// documents and the throttle survive restarts in a small cache file, replaced atomically.
// The answer is outside input: its size, key count and lengths are capped, errors are logged.
// Main thread only; completions run on the main thread through the web client's dispatcher.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class WebClient;
class Dispatcher;
}  // namespace engine

namespace host::services {

// How the fetch task ended.
enum class FetchTaskStatus { Completed, Faulted, Canceled };
// The last fetch's status, as the service reports it.
enum class LastFetchStatus { Success, Failure, Pending };
// Why the last fetch failed.
enum class FetchFailureReason { None, Error, Throttled };

// The outcome handed to a fetch's completion.
struct FetchOutcome {
    FetchTaskStatus task = FetchTaskStatus::Faulted;
    LastFetchStatus status = LastFetchStatus::Failure;
    FetchFailureReason reason = FetchFailureReason::Error;
    // When the successful fetch's values were fetched (UTC ms).
    int64_t fetchTimeMs = 0;
    // End of the throttle (UTC ms) when throttled.
    int64_t throttleEndMs = 0;
    // What went wrong, for the log.
    std::string error{};
    // The values came from the cache (within the minimum interval).
    bool fromCache = false;
};

class RemoteConfigClient {
public:
    struct Settings {
        // Address of the document (https, or http on a loopback host); empty: every fetch fails.
        std::string url;
        // A fetch within this time after a successful one uses the cached document.
        std::chrono::milliseconds minimumFetchInterval{std::chrono::hours(12)};
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds totalTimeout{10000};
        // Largest document accepted.
        size_t maxBytes = 256 * 1024;
        // Cache of the fetched and active documents (none: memory only).
        std::filesystem::path cacheFile;
    };
    using Completion = std::function<void(const FetchOutcome&)>;
    using Clock = std::function<int64_t()>;

    // `web` carries the requests; answers given without a request are posted to `mainThread`;
    // `now` is the SDK's clock (UTC ms).
    RemoteConfigClient(engine::WebClient& web, engine::Dispatcher& mainThread, Settings settings, Clock now);
    // Requests in flight are left to the web client, their answers dropped.
    ~RemoteConfigClient();

    // Values answered for keys that the active document lacks. False when `json` is not a flat object.
    bool SetDefaults(std::string_view json);
    // Fetches the document; `done` runs once, on the main thread.
    void Fetch(Completion done);
    // Makes the last fetched document the active one; false when there was nothing new to activate.
    bool Activate();
    // The text of `key`: active value, else default, else "".
    std::string GetString(std::string_view key) const;
    // Whether the active document or the defaults hold `key`.
    bool HasKey(std::string_view key) const;
    // A fetch is in flight.
    bool fetching() const { return inFlight_; }

    // Parses a flat document into `out`; false (with `why`) when it is not acceptable.
    static bool ParseDocument(std::string_view text, std::map<std::string, std::string>& out,
                              std::string& why);
    // Whether `url` is an address this client fetches from.
    static bool IsAllowedUrl(std::string_view url);

private:
    void loadCache();
    void saveCache() const;
    void finish(const Completion& done, FetchOutcome outcome);

    engine::WebClient& web_;
    engine::Dispatcher& mainThread_;
    // Cleared when the client goes away, so late answers find nothing to update.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Settings settings_;
    Clock now_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::map<std::string, std::string> fetched_;
    bool fetchedNew_ = false;
    int64_t lastFetchMs_ = 0;
    int64_t throttleEndMs_ = 0;
    bool inFlight_ = false;
};

}  // namespace host::services

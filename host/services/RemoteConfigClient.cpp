/*
 * Fetches a flat key/value document, keeps it through restarts and answers lookups from it. A good
 * answer replaces fetched_, Activate copies that to active_, and lookups try active_ before
 * defaults_, so a fetch alone changes no value a reader sees. Fetch settles what it can without a
 * request and posts that answer through finish; the rest is decided in the web client's callback.
 * A good answer, a throttle and an activation each write the cache file, which the constructor
 * reads back.
 */
#include "host/services/RemoteConfigClient.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "engine/dispatch/Dispatcher.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/resources/FileText.h"
#include "engine/web/WebClient.h"

namespace host::services {

namespace {

// These limits count bytes, apart from the number of keys, and a value is measured after its
// conversion to text. The download has its own limit in settings_.maxBytes.
constexpr size_t kMaxKeys = 512;
constexpr size_t kMaxKeyLength = 256;
constexpr size_t kMaxValueLength = 64 * 1024;
constexpr size_t kMaxDocument = 1024 * 1024;
// A throttled fetch waits at least this long, at most a day.
constexpr int64_t kMinThrottleMs = 60 * 1000;
constexpr int64_t kMaxThrottleMs = 24 * 3600 * 1000LL;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

engine::Json toJson(const std::map<std::string, std::string>& m) {
    engine::Json j = engine::Json::object();
    for (const auto& [k, v] : m) j[k] = v;
    return j;
}

// On false `out` may hold part of the map; loadCache then clears it through bad().
bool fromJson(const engine::Json& j, std::map<std::string, std::string>& out) {
    if (!j.is_object()) return false;
    out.clear();
    for (const auto& [k, v] : j.items()) {
        if (!v.is_string()) return false;
        out[k] = v.get<std::string>();
    }
    return true;
}

}  // namespace

RemoteConfigClient::RemoteConfigClient(engine::WebClient& web, engine::Dispatcher& mainThread,
                                       Settings settings, Clock now)
    : web_(web), mainThread_(mainThread), settings_(std::move(settings)), now_(std::move(now)) {
    loadCache();
}

RemoteConfigClient::~RemoteConfigClient() {
    *alive_ = false;
}

// The authority ends at the first '/', '?' or '#'. An '@' in it is refused because the host would
// follow it: in "localhost@other" the host is "other".
bool RemoteConfigClient::IsAllowedUrl(std::string_view url) {
    std::string l = lower(url.substr(0, std::min<size_t>(url.size(), 8)));
    bool https = l.starts_with("https://");
    bool http = !https && l.starts_with("http://");
    if (!https && !http) return false;
    std::string_view rest = url.substr(https ? 8 : 7);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    // The whole address is checked, path and query included, for both schemes.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    if (https) return true;
    // Plain http only to this machine (the development backend).
    std::string host;
    // A bracketed IPv6 host holds colons itself, so it is cut after ']': "[::1]:8080" gives
    // "[::1]". Without a ']' find returns npos, npos + 1 wraps to 0, and the empty host is
    // refused.
    if (authority.front() == '[') {
        host = std::string(authority.substr(0, authority.find(']') + 1));
    } else {
        host = std::string(authority.substr(0, authority.find(':')));
    }
    host = lower(host);
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// On false `out` may hold the keys read so far, so both callers parse into a local map and move it
// only on success.
bool RemoteConfigClient::ParseDocument(std::string_view text, std::map<std::string, std::string>& out,
                                       std::string& why) {
    out.clear();
    if (text.size() > kMaxDocument) {
        why = "document too large";
        return false;
    }
    std::optional<engine::Json> doc = engine::parse_json(text, "remote config");
    if (!doc) {
        why = "not JSON";
        return false;
    }
    if (!doc->is_object()) {
        why = "not a JSON object";
        return false;
    }
    if (doc->size() > kMaxKeys) {
        why = "too many keys";
        return false;
    }
    for (const auto& [key, value] : doc->items()) {
        if (key.empty() || key.size() > kMaxKeyLength) {
            why = "a key is empty or too long";
            return false;
        }
        std::string text;
        // A null leaves its key out, so a lookup falls through to the default; it still counts
        // towards kMaxKeys.
        if (value.is_null()) continue;
        if (value.is_string()) {
            text = value.get<std::string>();
        } else if (value.is_boolean()) {
            text = value.get<bool>() ? "true" : "false";
        } else {
            // Compact JSON text: 3 becomes "3" and [1, 2] becomes "[1,2]". The replace handler
            // substitutes invalid UTF-8 where the default one would throw.
            text = value.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
        }
        if (text.size() > kMaxValueLength) {
            why = "value of " + key.substr(0, 64) + " too long";
            return false;
        }
        out[key] = std::move(text);
    }
    return true;
}

// Defaults are replaced as a whole, and a refused document leaves the earlier ones in force. They
// are not part of the cache file, so each run has to set them.
bool RemoteConfigClient::SetDefaults(std::string_view json) {
    std::map<std::string, std::string> parsed;
    std::string why;
    if (!ParseDocument(json, parsed, why)) {
        engine::log::warning("remote config: defaults ignored: " + why);
        return false;
    }
    defaults_ = std::move(parsed);
    return true;
}

// An active value that is empty still wins over a default. A result of "" can therefore mean empty
// or missing; HasKey tells them apart.
std::string RemoteConfigClient::GetString(std::string_view key) const {
    std::string k(key);
    if (auto it = active_.find(k); it != active_.end()) return it->second;
    if (auto it = defaults_.find(k); it != defaults_.end()) return it->second;
    return "";
}

bool RemoteConfigClient::HasKey(std::string_view key) const {
    std::string k(key);
    return active_.count(k) || defaults_.count(k);
}

// fetched_ is copied, not moved, because the cache file stores both maps. The flag is cleared
// before saving, or a restart would offer the same document as new again.
bool RemoteConfigClient::Activate() {
    if (!fetchedNew_) return false;
    active_ = fetched_;
    fetchedNew_ = false;
    saveCache();
    return true;
}

void RemoteConfigClient::finish(const Completion& done, FetchOutcome outcome) {
    // Answers given without a request still arrive later, on the main thread, like real ones.
    std::weak_ptr<bool> alive = alive_;
    // The task captures the weak flag and not `this`, as it may run after the client is gone;
    // `done` is then not called.
    mainThread_.Enqueue([done, outcome = std::move(outcome), alive] {
        auto a = alive.lock();
        if (a && *a && done) done(outcome);
    });
}

// The order of the tests decides the answer: request in flight, throttle, address, interval. A
// throttled client thus reports Throttled even while its last document is still within the
// interval.
void RemoteConfigClient::Fetch(Completion done) {
    const int64_t now = now_();
    FetchOutcome out;
    if (inFlight_) {
        out.task = FetchTaskStatus::Faulted;
        out.status = LastFetchStatus::Pending;
        out.error = "a fetch is already in flight";
        finish(done, std::move(out));
        return;
    }
    if (throttleEndMs_ > now) {
        out.reason = FetchFailureReason::Throttled;
        out.throttleEndMs = throttleEndMs_;
        out.error = "throttled";
        finish(done, std::move(out));
        return;
    }
    if (settings_.url.empty() || !IsAllowedUrl(settings_.url)) {
        out.error =
            settings_.url.empty() ? "no address set" : "address refused (https, or http on loopback only)";
        finish(done, std::move(out));
        return;
    }
    // lastFetchMs_ is 0 until a fetch has succeeded. If the clock was set back to before the last
    // fetch, a request goes out instead of waiting for the clock to catch up. With the 12-hour
    // default, a fetch after 11 hours is answered here and one after exactly 12 is not.
    if (lastFetchMs_ > 0 && now >= lastFetchMs_ &&
        now - lastFetchMs_ < settings_.minimumFetchInterval.count()) {
        out.task = FetchTaskStatus::Completed;
        out.status = LastFetchStatus::Success;
        out.reason = FetchFailureReason::None;
        out.fetchTimeMs = lastFetchMs_;
        out.fromCache = true;
        finish(done, std::move(out));
        return;
    }
    engine::WebRequest::Options options;
    options.connect_timeout = settings_.connectTimeout;
    options.total_timeout = settings_.totalTimeout;
    options.max_body_bytes = settings_.maxBytes;
    options.max_redirects = 2;
    // Set before Get: if the callback ran at once, setting the flag afterwards would undo its
    // clearing and leave later fetches Pending.
    inFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    web_.Get(
        settings_.url,
        [this, alive, done](const engine::WebResponse& r) {
            // This test must precede any use of a member, since `this` dangles once the client is
            // destroyed.
            auto a = alive.lock();
            if (!a || !*a) return;
            inFlight_ = false;
            const int64_t at = now_();
            FetchOutcome o;
            if (r.status == 429) {
                int64_t wait = kMinThrottleMs;
                std::string retry = r.header("Retry-After");
                int64_t secs = 0;
                // The header counts only if it is a positive whole number from end to end; a date
                // or an empty header keeps the one-minute wait. "120" gives 120000 ms, "5" is
                // raised to 60000 and "172800" is lowered to one day, 86400000.
                auto [end, ec] = std::from_chars(retry.data(), retry.data() + retry.size(), secs);
                if (ec == std::errc() && end == retry.data() + retry.size() && secs > 0)
                    wait = std::clamp<int64_t>(secs * 1000, kMinThrottleMs, kMaxThrottleMs);
                throttleEndMs_ = at + wait;
                saveCache();
                o.reason = FetchFailureReason::Throttled;
                o.throttleEndMs = throttleEndMs_;
                o.error = "HTTP 429";
            } else if (!r.ok) {
                o.task = r.error == "cancelled" ? FetchTaskStatus::Canceled : FetchTaskStatus::Faulted;
                o.error = r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error;
            } else {
                std::map<std::string, std::string> doc;
                std::string why;
                if (!ParseDocument(r.text(), doc, why)) {
                    // fetched_ and lastFetchMs_ stay as they were, so a bad document does not
                    // start the minimum interval.
                    o.error = "malformed document: " + why;
                } else {
                    // This also replaces a fetched document that was never activated.
                    fetched_ = std::move(doc);
                    fetchedNew_ = true;
                    lastFetchMs_ = at;
                    saveCache();
                    o.task = FetchTaskStatus::Completed;
                    o.status = LastFetchStatus::Success;
                    o.reason = FetchFailureReason::None;
                    o.fetchTimeMs = at;
                }
            }
            // Runs last, with inFlight_ cleared and the state saved, so a completion can call
            // Activate or start another Fetch.
            if (done) done(o);
        },
        options);
}

void RemoteConfigClient::loadCache() {
    if (settings_.cacheFile.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(settings_.cacheFile, ec)) return;  // first launch: nothing cached yet
    std::string error;
    std::optional<std::string> text = engine::FileText::read(settings_.cacheFile, error);
    if (!text) {
        engine::log::warning("remote config: cache " + error + "; ignored");
        return;
    }
    std::optional<engine::Json> doc = engine::parse_json(*text, "remote config cache");
    // Resets everything the file may have filled in part, so a half-read cache counts as none.
    auto bad = [&] {
        engine::log::warning("remote config: cache " + settings_.cacheFile.string() + " unreadable; ignored");
        fetched_.clear();
        active_.clear();
        fetchedNew_ = false;
        lastFetchMs_ = throttleEndMs_ = 0;
    };
    if (!doc || !doc->is_object()) return bad();
    try {
        if (!fromJson(doc->value("fetched", engine::Json::object()), fetched_) ||
            !fromJson(doc->value("active", engine::Json::object()), active_))
            return bad();
        // A missing key takes the fallback; a value of the wrong type, such as text for
        // last_fetch_ms, throws and ends in bad().
        fetchedNew_ = doc->value("fetched_new", false);
        lastFetchMs_ = doc->value("last_fetch_ms", int64_t{0});
        throttleEndMs_ = doc->value("throttle_end_ms", int64_t{0});
        // The interval and the throttle belong to the address they were met at; the values stay
        // the last known configuration until the new address answers.
        if (doc->value("url", std::string()) != settings_.url) lastFetchMs_ = throttleEndMs_ = 0;
    } catch (const std::exception&) {
        bad();
    }
}

void RemoteConfigClient::saveCache() const {
    if (settings_.cacheFile.empty()) return;
    engine::Json doc = engine::Json::object();
    doc["fetched"] = toJson(fetched_);
    doc["active"] = toJson(active_);
    doc["fetched_new"] = fetchedNew_;
    doc["last_fetch_ms"] = lastFetchMs_;
    doc["throttle_end_ms"] = throttleEndMs_;
    doc["url"] = settings_.url;
    const std::string text = doc.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    // The temporary file sits beside the target so the rename stays within one file system and
    // swaps the file in one step; a crash before it leaves the old cache whole.
    const std::filesystem::path tmp = settings_.cacheFile.string() + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fflush hands the buffer to the system and fsync puts it on disk. Both come before the
    // rename, or a power loss could leave the new name on incomplete data.
    if (ok) ok = std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
    // fclose stands first in the expression so the file is closed even after a failed step.
    if (f) ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, settings_.cacheFile, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        engine::log::warning("remote config: cache not written to " + settings_.cacheFile.string());
    }
}

}  // namespace host::services

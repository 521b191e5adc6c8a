/*
 * Runs web requests for the backend and turns each response into one callback with a success flag.
 * The GET and POST overloads only fill in a request and pass it to send, which applies the limits,
 * counts it as in flight and hands it to the scene's web client. The online time takes its own
 * path, because it needs the Date header, which send does not pass on. Both paths capture the
 * shared alive flag, so a response arriving after the manager is destroyed leaves its counter
 * alone.
 */
#include "sdk/platform/ApiManager.h"

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/web/WebClient.h"
#include "engine/web/WebRequests.h"
#include "sdk/platform/HttpDate.h"
#include "sdk/platform/MainThreadDispatcher.h"

namespace Myapi {

ApiManager* ApiManager::Instance = nullptr;

namespace {

bool starts_with(const std::string& s, std::string_view prefix) {
    return s.size() >= prefix.size() && std::string_view(s).substr(0, prefix.size()) == prefix;
}

// The host part of "scheme://host[:port][/...]" (brackets kept for IPv6).
std::string_view host_of(std::string_view url) {
    const size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme_end + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // With user info, the cut at the first colon would pick the wrong part: "localhost:1@other"
    // would read as "localhost" although the host is "other".
    if (rest.find('@') != std::string_view::npos) return {};  // no user info
    // An IPv6 host contains colons itself, so it is cut after the closing bracket: "[::1]:80"
    // gives "[::1]". A missing bracket gives an empty host.
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        return close == std::string_view::npos ? std::string_view{} : rest.substr(0, close + 1);
    }
    return rest.substr(0, rest.find(':'));
}

}  // namespace

engine::WebRequest::Options ApiManager::DefaultOptions() {
    engine::WebRequest::Options o;
    o.connect_timeout = std::chrono::milliseconds(5'000);
    o.total_timeout = std::chrono::milliseconds(15'000);
    // 1 MiB, that is 1,048,576 bytes.
    o.max_body_bytes = size_t{1} << 20;
    return o;
}

bool ApiManager::IsAllowedTimeUrl(const std::string& url) {
    if (starts_with(url, "https://")) return !host_of(url).empty();
    if (starts_with(url, "http://")) {
        const std::string_view host = host_of(url);
        return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    }
    return false;
}

void ApiManager::Awake() {
    if (!Instance) Instance = this;
}

// Clearing the flag tells callbacks still under way not to touch this object's counter. They still
// hand their outcome to the caller.
void ApiManager::OnDestroy() {
    *alive_ = false;
    if (Instance == this) Instance = nullptr;
}

engine::WebClient* ApiManager::client() {
    return &scene().system<engine::WebRequests>().client();
}

// Without a dispatcher `fn` runs before this returns, so a caller's result callback can run inside
// its own request call.
void ApiManager::later(std::function<void()> fn) {
    if (zephra::sdk::MainThreadDispatcher::Instance)
        zephra::sdk::MainThreadDispatcher::Instance->Enqueue(std::move(fn));
    else
        fn();
}

void ApiManager::send(engine::WebRequest request, ResultCallback result) {
    // Replaces whatever options the request carried with this manager's limits.
    request.options = requestOptions;
    const bool get = request.method == engine::WebRequest::Method::Get;
    engine::log::info(std::string(get ? "quillo: get request=" : "quillo: postRequest=") + request.url);
    ++in_flight_;
    std::shared_ptr<bool> alive = alive_;
    // `this` may be gone when the response comes, so it is touched only after the flag is checked;
    // the flag itself is kept alive by the captured pointer. The count drops before `result` runs,
    // so a callback that starts another request does not find its own still counted.
    auto done = [this, alive, result = std::move(result)](const engine::WebResponse& r) {
        if (*alive) --in_flight_;
        if (r.ok) {
            engine::log::info("Form upload complete!");
            if (result) result(true, r.text());
        } else {
            engine::log::info("quillo: request err=" + r.error);
            if (result) result(false, r.error);
        }
    };
    const std::string url = request.url;
    if (client()->Send(std::move(request), done) == 0) {
        // The client is shut down: no callback will come, so answer the failure here.
        engine::WebResponse refused;
        refused.error = "client shut down";
        later([done, refused] { done(refused); });
    }
}

void ApiManager::getRequest(const std::string& urlget, ResultCallback result) {
    engine::WebRequest r;
    r.url = urlget;
    send(std::move(r), std::move(result));
}

void ApiManager::postRequest(const std::string& urlpost, ResultCallback result) {
    postRequest(urlpost, Fields{}, Fields{}, std::move(result));
}

void ApiManager::postRequest(const std::string& urlpost, const std::string& data, ResultCallback result) {
    postRequest(urlpost, data, Headers{}, std::move(result));
}

void ApiManager::postRequest(const std::string& urlpost, const std::string& data, const Headers& headers,
                             ResultCallback result) {
    engine::WebRequest r;
    r.method = engine::WebRequest::Method::Post;
    r.url = urlpost;
    r.body_kind = engine::WebRequest::Body::Form;
    // The text is encoded here, so callers pass it plain; text already encoded would have its
    // percent signs encoded a second time.
    r.body = engine::WebClient::PercentEncode(data);
    r.headers = headers;
    send(std::move(r), std::move(result));
}

void ApiManager::postRequest(const std::string& urlpost, const std::vector<uint8_t>& bytes,
                             ResultCallback result) {
    engine::WebRequest r;
    r.method = engine::WebRequest::Method::Post;
    r.url = urlpost;
    r.body_kind = engine::WebRequest::Body::Raw;
    r.body.assign(bytes.begin(), bytes.end());
    r.content_type = "application/json";
    send(std::move(r), std::move(result));
}

void ApiManager::postRequest(const std::string& urlpost, const Fields& field, const Fields& dicfiles,
                             ResultCallback result) {
    engine::WebRequest r;
    r.method = engine::WebRequest::Method::Post;
    r.url = urlpost;
    // With neither fields nor files the body is an empty form instead of an empty multipart. The
    // overload without data relies on this branch.
    if (field.empty() && dicfiles.empty()) {
        r.body_kind = engine::WebRequest::Body::Form;
    } else {
        r.body_kind = engine::WebRequest::Body::Multipart;
        // The maps hand over their entries sorted by name, not in the order the caller added them.
        r.fields.assign(field.begin(), field.end());
        r.files.assign(dicfiles.begin(), dicfiles.end());
    }
    send(std::move(r), std::move(result));
}

void ApiManager::getTimeOnline(const TimeCallback& result) {
    auto answer = [result](bool ok, int64_t ms) {
        if (result) result(ok, ms);
    };
    // The address is checked before the request is counted, so a refusal leaves the in-flight
    // count unchanged. The refusal still reaches the callback, through later.
    if (!IsAllowedTimeUrl(timeOnlineUrl)) {
        engine::log::info(timeOnlineUrl.empty() ? std::string("quillo: getTimeOnline: no time address set")
                                                : "quillo: getTimeOnline: address refused: " + timeOnlineUrl);
        later([answer] { answer(false, -1); });
        return;
    }
    engine::WebRequest r;
    r.url = timeOnlineUrl;
    r.options = requestOptions;
    engine::log::info("quillo: get request=" + r.url);
    ++in_flight_;
    std::shared_ptr<bool> alive = alive_;
    auto done = [this, alive, answer](const engine::WebResponse& resp) {
        if (*alive) --in_flight_;
        // Only a successful answer is trusted for the time.
        if (!resp.ok) {
            engine::log::info("quillo: getTimeOnline err=" + resp.error);
            answer(false, -1);
            return;
        }
        const std::string date = resp.header("date");
        // The body is ignored; only the header counts. "Thu, 01 Jan 1970 00:00:10 GMT" gives
        // 10000.
        const std::optional<int64_t> ms = ParseHttpDate(date);
        if (!ms) {
            // At most 64 characters of the header go into the log, whatever the server sent.
            engine::log::info("quillo: getTimeOnline: unreadable date header \"" + date.substr(0, 64) + "\"");
            answer(false, -1);
            return;
        }
        answer(true, *ms);
    };
    if (client()->Send(std::move(r), done) == 0) {
        engine::WebResponse refused;
        later([done, refused] { done(refused); });
    }
}

void ApiManager::_getTimeOnline(TimeCallback result) {
    if (Instance) {
        Instance->getTimeOnline(result);
        return;
    }
    engine::log::info("quillo: getTimeOnline: no request runner");
    // The callback is captured by value because it may run on a later frame, after this call has
    // returned.
    later([result] {
        if (result) result(false, -1);
    });
}

}  // namespace Myapi

#pragma once
// The backend request runner: asynchronous GET and POST requests whose outcome (success, text)
// reaches a callback on the main thread, and the online time read from a web server's Date header.
//
// Every request has a connect and a total time-out. An address other than http(s) fails the
// request; so does a request made while no manager exists (answered on the next frame when a
// main-thread dispatcher runs, at once otherwise).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/web/WebRequest.h"

namespace engine {
class WebClient;
struct WebResponse;
}  // namespace engine

namespace Myapi {

class ApiManager final : public engine::Component {
public:
    // (success, response text or error text).
    using ResultCallback = std::function<void(bool, const std::string&)>;
    // (success, milliseconds since 1970-01-01 UTC or -1).
    using TimeCallback = std::function<void(bool, int64_t)>;
    // Named text values: form fields, or field name -> local file path for file parts.
    using Fields = std::map<std::string, std::string>;
    // Extra request headers: name, value.
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // Path of the (unused) gift-code request.
    static constexpr const char* API_GIFT_CODE = "checkgiftcode?";

    // The first manager created; later ones do not replace it.
    static ApiManager* Instance;

    // The backend's base address (a setting).
    std::string baseAppUrl;
    // Address whose Date header gives the online time (a setting; empty: no online time).
    // https, or plain http to a loopback host (the development backend).
    std::string timeOnlineUrl;
    // Limits of every request this manager runs.
    engine::WebRequest::Options requestOptions = DefaultOptions();
    // Unused request flag, kept with the request runner's state.
    bool isLoading = false;

    void Awake() override;
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // GET `urlget`.
    void getRequest(const std::string& urlget, ResultCallback result);
    // POST with an empty form body.
    void postRequest(const std::string& urlpost, ResultCallback result);
    // POST `data` form-encoded (its UTF-8 text percent-encoded) as application/x-www-form-urlencoded.
    void postRequest(const std::string& urlpost, const std::string& data, ResultCallback result);
    // The same with extra request headers.
    void postRequest(const std::string& urlpost, const std::string& data, const Headers& headers,
                     ResultCallback result);
    // POST the raw bytes as application/json.
    void postRequest(const std::string& urlpost, const std::vector<uint8_t>& bytes, ResultCallback result);
    // POST multipart/form-data: `field` as text parts, `dicfiles` (name -> local path) as file parts.
    void postRequest(const std::string& urlpost, const Fields& field, const Fields& dicfiles,
                     ResultCallback result);
    // GET the time address and answer its Date header as UTC milliseconds, or (false, -1).
    void getTimeOnline(const TimeCallback& result);
    // The online time through the manager in use; (false, -1) when there is none.
    static void _getTimeOnline(TimeCallback result);

    // Requests of this manager whose callback has not run yet.
    size_t inFlight() const { return in_flight_; }
    // Whether `url` may be asked for the online time: https, or http to a loopback host.
    static bool IsAllowedTimeUrl(const std::string& url);
    // Default limits: 5 s to connect, 15 s in all.
    static engine::WebRequest::Options DefaultOptions();

private:
    void send(engine::WebRequest request, ResultCallback result);
    // Calls `fn` on a later frame when a main-thread dispatcher exists, at once otherwise.
    static void later(std::function<void()> fn);
    engine::WebClient* client();

    size_t in_flight_ = 0;
    // Shared with the callbacks: false once this manager is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Myapi

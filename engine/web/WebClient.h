#pragma once
// Asynchronous web requests (GET; form, raw and multipart POST) on libcurl in one worker thread.
//
// Every request ends with exactly one callback, run on the main thread by the Dispatcher the
// client was given (a scene runs its dispatcher every frame) - never on the worker. TLS peers
// and host names are always verified; only http:// and https:// addresses are accepted, also
// as redirect targets. Destroying the client (or Shutdown) aborts what is in flight, joins the
// worker and drops every callback not yet run; the dispatcher must outlive the client.
//
//     engine::WebClient web(scene.dispatcher());
//     web.Get("https://example.org/", [](const engine::WebResponse& r) { ... });

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/dispatch/Dispatcher.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebResponse.h"

namespace engine {

class WebClient {
public:
    // Called once per request, on the main thread.
    using Callback = std::function<void(const WebResponse&)>;
    // Named text values (form fields; field name -> local path for file parts).
    using Fields = std::map<std::string, std::string>;
    using Options = WebRequest::Options;

    // Starts the worker; results are posted to `dispatcher`.
    explicit WebClient(Dispatcher& dispatcher);
    // Same as Shutdown().
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // GET `url`.
    uint64_t Get(std::string url, Callback callback, Options options = {});
    // POST `fields` form-encoded (UTF-8, percent-encoded); an empty map sends an empty form body.
    uint64_t PostForm(std::string url, const Fields& fields, Callback callback, Options options = {});
    // POST `body` as is with the header "Content-Type: <content_type>".
    uint64_t PostRaw(std::string url, std::string body, std::string content_type, Callback callback,
                     Options options = {});
    // POST multipart/form-data: each of `fields` as a text part, each of `files` (field name ->
    // local path) as a file part with the file's bytes and name. An unreadable file fails the request.
    uint64_t PostMultipart(std::string url, const Fields& fields, const Fields& files, Callback callback,
                           Options options = {});
    // Sends a request built by hand. Returns its id (0 when the client is shut down: no callback).
    uint64_t Send(WebRequest request, Callback callback);

    // Ends every request issued so far that has not finished: each gets ok=false, "cancelled".
    void CancelAll();
    // Aborts everything, joins the worker and drops pending callbacks. Later requests are refused.
    void Shutdown();
    // Requests whose callback has not run yet.
    size_t in_flight() const;

    // Form encoding of `fields`: name=value pairs joined by "&", see PercentEncode.
    static std::string EncodeForm(const Fields& fields);
    // Percent-encodes UTF-8 bytes: A-Z a-z 0-9 - . _ ~ stay, space becomes "+", the rest %XX.
    static std::string PercentEncode(std::string_view text);

private:
    struct Job;
    struct Shared;

    void run();
    bool start(Job& job);
    void finish(std::unique_ptr<Job> job);

    Dispatcher& dispatcher_;
    std::shared_ptr<Shared> shared_;
    void* multi_ = nullptr;  // CURLM*, kept out of this header
    mutable std::mutex mu_;
    std::vector<std::unique_ptr<Job>> queue_;  // submitted, not yet picked up by the worker
    uint64_t next_id_ = 1;
    uint64_t cancel_generation_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace engine

/*
 * Runs web transfers on one worker thread through a libcurl multi handle and hands each result to
 * a dispatcher. The shortcut calls fill a request, and Send queues it under the mutex and wakes
 * the worker. The worker swaps the queue out, prepares and drives the transfers, then posts each
 * finished response with its callback. Callers and worker share the queue, the stop flag and the
 * cancel generation under that mutex, while running transfers belong to the worker alone. Shutdown
 * must join the worker before the multi handle is released.
 */
#include "engine/web/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/log/Log.h"

namespace engine {

namespace {

std::once_flag g_curl_once;

// libcurl's global setup is process-wide, so the once flag lets several clients be built, even
// from different threads, with a single initialisation.
void init_curl() {
    std::call_once(g_curl_once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            log::error("web: libcurl could not be initialised");
    });
}

// The address without its query (a logged line carries no parameters) and without control characters.
std::string loggable(std::string_view url) {
    auto cut = url.find_first_of("?#");
    std::string out(cut == std::string_view::npos ? url : url.substr(0, cut));
    for (char& c : out) {
        // The cast keeps UTF-8 bytes from 0x80 up: where char is signed they are negative and
        // would all be replaced.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}

// Looks only for CR, LF and NUL. A line break could start another header line, and a NUL would cut
// the text short where it is passed to libcurl as a C string.
bool has_control_char(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Returns a view into the caller's buffer, valid only as long as that buffer. Line ends are
// stripped at the back only, where header lines carry them.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Reads a whole file; false when it cannot be opened or read.
bool read_file(const std::string& path, std::string& out) {
    std::error_code ec;
    // The error_code overload keeps a missing path from throwing on the worker thread; directories
    // are turned down here too.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// State the posted result actions share with the client; `alive` drops results once it is gone.
struct WebClient::Shared {
    std::atomic<bool> alive{true};
    std::atomic<size_t> in_flight{0};
};

// One request and its transfer state, owned by the worker while it runs.
struct WebClient::Job {
    uint64_t id = 0;
    // Value of the client's cancel generation when the request was sent; a later, higher value
    // marks this job as cancelled.
    uint64_t generation = 0;
    WebRequest request;
    Callback callback;
    WebResponse response;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    // libcurl writes into this buffer during the transfer, so it has to live as long as the easy
    // handle.
    char error_buffer[CURL_ERROR_SIZE] = {};
    bool too_large = false;

    // The easy handle goes first because it still refers to the mime tree and the header list. It
    // must already be detached from the multi handle.
    ~Job() {
        if (easy) curl_easy_cleanup(easy);
        if (mime) curl_mime_free(mime);
        if (headers) curl_slist_free_all(headers);
    }

    // Appends one chunk of the body. The limit is tested before copying: with a maximum of 100 and
    // 90 bytes held, a chunk of 16 would make 106 and ends the transfer, while a chunk of 10 still
    // fits.
    static size_t on_body(char* data, size_t size, size_t count, void* user) {
        auto* job = static_cast<Job*>(user);
        const size_t n = size * count;
        auto& body = job->response.body;
        if (body.size() + n > job->request.options.max_body_bytes) {
            // Returning a short count makes libcurl report a plain write error; this flag lets the
            // worker give the real reason.
            job->too_large = true;
            return 0;  // aborts the transfer
        }
        body.insert(body.end(), reinterpret_cast<const uint8_t*>(data),
                    reinterpret_cast<const uint8_t*>(data) + n);
        return n;
    }

    // Receives one header line per call, line end included. It must return the full untrimmed
    // size, since libcurl takes a different count as a failure.
    static size_t on_header(char* data, size_t size, size_t count, void* user) {
        auto* job = static_cast<Job*>(user);
        const size_t n = size * count;
        std::string_view line = trim(std::string_view(data, n));
        if (line.starts_with("HTTP/")) {
            // A new response (after a redirect or an interim 1xx): keep only the final one's.
            job->response.headers.clear();
            job->response.body.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            job->response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                               std::string(trim(line.substr(colon + 1))));
        }
        return n;
    }
};

WebClient::WebClient(Dispatcher& dispatcher) : dispatcher_(dispatcher), shared_(std::make_shared<Shared>()) {
    init_curl();
    multi_ = curl_multi_init();
    if (!multi_) {
        log::error("web: no libcurl multi handle; web requests will fail");
        // With `stop_` set and no worker started, Send refuses each request with id 0 instead of
        // queueing it for nobody.
        stop_ = true;
        return;
    }
    queue_.reserve(16);
    // Started last, because run() reads `multi_` and the queue straight away.
    worker_ = std::thread([this] { run(); });
}

WebClient::~WebClient() {
    Shutdown();
}

size_t WebClient::in_flight() const {
    return shared_->in_flight.load();
}

uint64_t WebClient::Get(std::string url, Callback callback, Options options) {
    WebRequest r;
    r.url = std::move(url);
    r.options = options;
    return Send(std::move(r), std::move(callback));
}

uint64_t WebClient::PostForm(std::string url, const Fields& fields, Callback callback, Options options) {
    WebRequest r;
    r.method = WebRequest::Method::Post;
    r.url = std::move(url);
    r.body_kind = WebRequest::Body::Form;
    r.body = EncodeForm(fields);
    r.options = options;
    return Send(std::move(r), std::move(callback));
}

uint64_t WebClient::PostRaw(std::string url, std::string body, std::string content_type, Callback callback,
                            Options options) {
    WebRequest r;
    r.method = WebRequest::Method::Post;
    r.url = std::move(url);
    r.body_kind = WebRequest::Body::Raw;
    r.body = std::move(body);
    r.content_type = std::move(content_type);
    r.options = options;
    return Send(std::move(r), std::move(callback));
}

uint64_t WebClient::PostMultipart(std::string url, const Fields& fields, const Fields& files,
                                  Callback callback, Options options) {
    WebRequest r;
    r.method = WebRequest::Method::Post;
    r.url = std::move(url);
    r.body_kind = WebRequest::Body::Multipart;
    r.fields.assign(fields.begin(), fields.end());
    r.files.assign(files.begin(), files.end());
    r.options = options;
    return Send(std::move(r), std::move(callback));
}

uint64_t WebClient::Send(WebRequest request, Callback callback) {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->callback = std::move(callback);
    // The stop check, the stamping and the push share one lock, so a request is either refused or
    // queued before Shutdown sets the flag, and `multi_` is still valid for the wakeup.
    std::lock_guard lock(mu_);
    if (stop_) {
        log::warning("web: request to " + loggable(job->request.url) + " refused: client shut down");
        return 0;
    }
    job->id = next_id_++;
    job->generation = cancel_generation_;
    const uint64_t id = job->id;
    queue_.push_back(std::move(job));
    // Counted while the lock is held: the worker can't take the job and have its result counted
    // down before this.
    shared_->in_flight.fetch_add(1);
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return id;
}

// Cancels by number instead of touching the jobs, which belong to the worker. Jobs stamped 0 fall
// below the new value 1 and end as cancelled, while one sent afterwards is stamped 1 and runs.
// Results already posted are still delivered as they were.
void WebClient::CancelAll() {
    std::lock_guard lock(mu_);
    if (stop_) return;
    ++cancel_generation_;
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

// Can be called again, as the destructor does: the second time there is no thread to join and no
// handle to free. It must not run on the worker, which would be joining itself.
void WebClient::Shutdown() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
        if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    }
    // Cleared before the join, so results the worker posts while it winds down are dropped when
    // the dispatcher reaches them.
    shared_->alive.store(false);
    if (worker_.joinable()) worker_.join();
    // No lock is needed here: the worker has ended and Send refuses new jobs. Requests never
    // picked up are destroyed without a callback.
    queue_.clear();
    if (multi_) {
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
        multi_ = nullptr;
    }
}

std::string WebClient::PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Worst case, each byte becomes three characters, so the string never has to grow.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, so that the shift below gives a table index from 0 to 15. Byte 0xC3 yields 12
        // and 3, written "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            // A literal "+" in the text takes the branch below and becomes "%2B", so the two stay
            // distinct.
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

// Pairs come out in the map's key order: a = "1 2" and b = "x&y" give "a=1+2&b=x%26y".
std::string WebClient::EncodeForm(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Testing the output is enough to find the first pair, since even an empty name and value
        // leave a "=" behind.
        if (!out.empty()) out.push_back('&');
        out += PercentEncode(name);
        out.push_back('=');
        out += PercentEncode(value);
    }
    return out;
}

// Prepares the transfer of `job`; false (with the response's error set) when it cannot start.
bool WebClient::start(Job& job) {
    const WebRequest& req = job.request;
    // Leaves whatever was created so far in the job, whose destructor releases it.
    auto fail = [&](std::string why) {
        job.response.error = std::move(why);
        return false;
    };
    if (req.url.empty()) return fail("empty address");
    if (has_control_char(req.url)) return fail("address holds control characters");
    if (has_control_char(req.content_type)) return fail("content type holds control characters");
    for (const auto& [name, value] : req.headers) {
        if (name.empty() || has_control_char(name) || has_control_char(value) ||
            name.find(':') != std::string::npos)
            return fail("malformed request header");
    }

    job.easy = curl_easy_init();
    if (!job.easy) return fail("no libcurl handle");
    CURL* e = job.easy;
    const auto& o = req.options;
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    // libcurl keeps raw pointers to the job from here on. They stay valid when the worker's vector
    // shifts, because the job itself sits behind a unique_ptr.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.error_buffer);
    // Keeps libcurl from using signals for timeouts, which are process-wide and unsuited to a
    // worker thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    // A negative count is raised to 0, since libcurl reads -1 as unlimited redirects.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, o.max_redirects)));
    // At least 1 ms for both timeouts: libcurl takes 0 as its default connect limit, and as no
    // limit at all for the whole transfer.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max<int64_t>(1, o.connect_timeout.count())));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(1, o.total_timeout.count())));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Quelvane");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Job::on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Job::on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);

    auto add_header = [&](const std::string& line) {
        // On failure the append returns null and leaves the old list intact; assigning only on
        // success keeps that list owned by the job.
        if (curl_slist* next = curl_slist_append(job.headers, line.c_str())) job.headers = next;
    };
    if (req.method == WebRequest::Method::Post) {
        add_header("Expect:");  // no 100-continue round trip
        if (req.body_kind == WebRequest::Body::Multipart) {
            job.mime = curl_mime_init(e);
            if (!job.mime) return fail("no multipart body");
            for (const auto& [name, value] : req.fields) {
                curl_mimepart* part = curl_mime_addpart(job.mime);
                curl_mime_name(part, name.c_str());
                // The explicit size lets values hold NUL bytes. libcurl copies the data, which is
                // why `bytes` below may go out of scope after each file.
                curl_mime_data(part, value.data(), value.size());
            }
            for (const auto& [name, path] : req.files) {
                std::string bytes;
                if (!read_file(path, bytes)) return fail("cannot read file " + path);
                curl_mimepart* part = curl_mime_addpart(job.mime);
                curl_mime_name(part, name.c_str());
                curl_mime_data(part, bytes.data(), bytes.size());
                curl_mime_filename(part, std::filesystem::path(path).filename().string().c_str());
                curl_mime_type(part, "application/octet-stream");
            }
            curl_easy_setopt(e, CURLOPT_MIMEPOST, job.mime);
        } else {
            // Form (or no body at all: an empty form) and raw bodies.
            const bool raw = req.body_kind == WebRequest::Body::Raw && !req.content_type.empty();
            add_header("Content-Type: " +
                       (raw ? req.content_type : std::string("application/x-www-form-urlencoded")));
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
            // libcurl doesn't copy this body; it reads from the job's own string during the
            // transfer. The size set above keeps it from stopping at a NUL byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, req.body.data());
        }
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& [name, value] : req.headers) add_header(name + ": " + value);
    // The list is not copied either, so it stays with the job until the easy handle is gone.
    if (job.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headers);
    return true;
}

// Completes a job: logs a failure and posts its callback to the main thread.
void WebClient::finish(std::unique_ptr<Job> job) {
    WebResponse& r = job->response;
    if (r.ok) r.error.clear();
    if (!r.ok) {
        const char* method = job->request.method == WebRequest::Method::Post ? "POST " : "GET ";
        log::write(r.error == "cancelled" ? log::Level::Info : log::Level::Warning,
                   std::string("web: ") + method + loggable(job->request.url) + " failed: " + r.error);
    }
    auto shared = shared_;
    // Owns the callback and response by move, so the job and its libcurl handles can be freed on
    // the worker right away.
    dispatcher_.Enqueue([shared, callback = std::move(job->callback), response = std::move(r)]() {
        if (!shared->alive.load()) return;
        // Counted down before the callback, which therefore no longer sees its own request in the
        // count.
        shared->in_flight.fetch_sub(1);
        if (callback) callback(response);
    });
}

void WebClient::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Job>> active;
    std::vector<std::unique_ptr<Job>> incoming;
    active.reserve(16);
    incoming.reserve(16);
    // Removes a job from the active list and detaches its handle from the multi handle, so the
    // caller may destroy it; null when the handle is unknown.
    auto take = [&](CURL* easy) {
        auto it = std::find_if(active.begin(), active.end(), [&](const auto& j) { return j->easy == easy; });
        if (it == active.end()) return std::unique_ptr<Job>();
        std::unique_ptr<Job> job = std::move(*it);
        active.erase(it);
        curl_multi_remove_handle(multi, easy);
        return job;
    };
    auto cancelled = [&](std::unique_ptr<Job> job) {
        // Throws away a partly received response, so a cancelled request doesn't deliver half a
        // body.
        job->response = WebResponse{};
        job->response.error = "cancelled";
        finish(std::move(job));
    };

    for (;;) {
        uint64_t cancel_generation = 0;
        {
            std::lock_guard lock(mu_);
            if (stop_) break;
            // Swapping keeps the lock short: file reads and transfer setup in start() happen after
            // it is released, without blocking Send.
            incoming.swap(queue_);
            cancel_generation = cancel_generation_;
        }
        for (auto& job : incoming) {
            // Catches requests cancelled while still queued, before they open a connection.
            if (job->generation < cancel_generation) {
                cancelled(std::move(job));
            } else if (!start(*job)) {
                finish(std::move(job));
            } else if (curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
                job->response.error = "request could not be started";
                finish(std::move(job));
            } else {
                active.push_back(std::move(job));
            }
        }
        incoming.clear();
        for (size_t i = 0; i < active.size();) {
            if (active[i]->generation < cancel_generation) {
                // take() erases element i and the next one slides into its place, so the index
                // advances only in the other branch.
                cancelled(take(active[i]->easy));
            } else {
                ++i;
            }
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Copied before take(), because detaching the handle invalidates the message.
            const CURLcode code = msg->data.result;
            std::unique_ptr<Job> job = take(msg->easy_handle);
            if (!job) continue;
            WebResponse& r = job->response;
            curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &r.status);
            if (code != CURLE_OK) {
                r.ok = false;
                if (job->too_large) {
                    r.error = "response larger than " + std::to_string(job->request.options.max_body_bytes) +
                              " bytes";
                } else {
                    r.error = job->error_buffer[0] ? job->error_buffer : curl_easy_strerror(code);
                }
            } else if (r.status < 200 || r.status > 299) {
                r.ok = false;
                r.error = "HTTP " + std::to_string(r.status);
            } else {
                r.ok = true;
            }
            finish(std::move(job));
        }
        // Sleeps for at most a second, less on socket activity, a libcurl timeout or a wakeup. A
        // wakeup sent before this call still ends it at once, so a request queued during the pass
        // isn't left waiting.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Shutting down: abort every transfer; no callbacks are posted any more.
    for (auto& job : active) curl_multi_remove_handle(multi, job->easy);
    active.clear();
}

}  // namespace engine

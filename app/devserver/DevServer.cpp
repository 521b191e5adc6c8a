/*
 * Serves a small HTTP backend on httplib: Start opens the event store, registers the routes, binds
 * the port and hands the listening loop to its own thread. The event, configuration and picture
 * handlers first ask takeFault how the path should behave; answerFault then either writes the bad
 * answer or lets the normal work go on. In those three a Hang is waited out after the work, just
 * before the answer is set. Handlers run on worker threads, so the fault table and the stop flag
 * share one mutex.
 */
#include "app/devserver/DevServer.h"

#include <httplib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/image/Image.h"
#include "engine/resources/FileText.h"

namespace devserver {

namespace {

// Event kinds the backend takes, the path segments after /api/.
constexpr const char* kEventKinds =
    "login|logLevel|logInApp|logResource|logSessionMode|logAd|logDie|AdsMaxConversionData";

// Wall-clock milliseconds since the Unix epoch. The value can jump when the machine's clock is
// set, so it suits time stamps and not the measuring of waits.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Builds the HTTP date from fixed English names, because strftime would follow the locale. "Thu,
// 01 Jan 1970 00:00:00 GMT" has 29 characters, so the 40 bytes also hold the terminator.
std::string http_date() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // The reentrant form fills a local tm; gmtime's shared buffer could be overwritten by another
    // worker thread.
    gmtime_r(&t, &tm);
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                  kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Value of one hex digit in either case, or -1, by which form_decode spots a broken escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space, %XX a byte; a broken escape stays as it is.
std::string form_decode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
            // "%7B" gives 7 * 16 + 11 = 123, which is '{'. The extra 2 together with the loop's
            // own step passes over both digits.
            out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
            i += 2;
        } else {
            // A '%' without two hex digits also lands here: in "a%2" the length test fails at
            // index 1, as 1 + 2 is not below 3, and the text stays as it is.
            out += s[i];
        }
    }
    return out;
}

// The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: it would match at every position and the loop would not end.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Invalid UTF-8 becomes the replacement character here, where the default handler would throw.
// Device ids and queries come from requests and may hold any bytes.
std::string dump(const nlohmann::json& j, int indent = -1) {
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Lets a request name only an entry directly in the picture folder: a slash is refused, and so is
// a leading dot, which rules out ".." and hidden files. The cast matters because isalnum is
// undefined for negative char values.
bool plain_file_name(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

// A 100 x 100 picture whose colours follow from its name: a gradient and a diagonal band.
std::vector<uint8_t> generated_picture(const std::string& name) {
    // A hash of the name seeds the colours, so a name gives the same picture on each request; the
    // unsigned arithmetic wraps by design. Its three lowest bytes become red, green and blue.
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    engine::Image img(100, 100);
    const auto r = static_cast<uint8_t>(h), g = static_cast<uint8_t>(h >> 8),
               b = static_cast<uint8_t>(h >> 16);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool band = std::abs(x - y) < 12;
            // Only red runs down the picture: with r = 100 it is 100 at y = 0 and (100 * 50 + 255
            // * 50) / 100 = 177 at y = 50. The band, up to 11 pixels either side of the diagonal,
            // shows the inverted base colour.
            engine::Image::Pixel p{static_cast<uint8_t>(band ? 255 - r : (r * (100 - y) + 255 * y) / 100),
                                   static_cast<uint8_t>(band ? 255 - g : g),
                                   static_cast<uint8_t>(band ? 255 - b : b), 255};
            img.set_pixel(x, y, p);
        }
    }
    return img.EncodePng();
}

}  // namespace

bool ParseFaultMode(const std::string& name, FaultMode& mode) {
    static const std::map<std::string, FaultMode> kModes = {
        {"none", FaultMode::None}, {"status0", FaultMode::Status0}, {"http500", FaultMode::Http500},
        {"drop", FaultMode::Drop}, {"hang", FaultMode::Hang},       {"malformed", FaultMode::Malformed}};
    const auto it = kModes.find(name);
    // An unknown name leaves `mode` as the caller set it.
    if (it == kModes.end()) return false;
    mode = it->second;
    return true;
}

// Values that are documents themselves are JSON text inside a string, hence the escaped quotes;
// onConfig parses only the outer object. "{base}" stays open here because the port may be known
// only after binding.
const char* DevServer::SampleConfig() {
    return R"json({
  "LvShowRate": "5",
  "cf_flag_mylog": "1",
  "cf_url_mylog": "",
  "cf_count_open_checkcon": "10",
  "cf_lv_checkcon": "50",
  "cf_adcanvas_CMP": "0",
  "cf_adcanvas_enable": "0",
  "cf_adcanvas_alshow": "0",
  "cf_adcanvas_click": "0",
  "is_unload_when_lowmem": "0",
  "cf_ver_os_show_idfa": "14",
  "cf_ver_game_show_idfa": "3",
  "level_show_request_IDFA_iOS": "2",
  "cf_game_update_android": "{\"status\":0,\"version\":3,\"day\":0,\"gameid\":\"com.quelvane.app\",\"title\":\"A new version\",\"des\":\"New arenas and enemies\",\"link\":\"\"}",
  "cf_game_promo_android": "{\"games\":[{\"name\":\"Sky Farm\",\"pkg\":\"com.quelvane.skyfarm\",\"appid\":\"1001\",\"icon\":\"{base}/promo/skyfarm_0.png,{base}/promo/skyfarm_1.png\",\"link\":\"\",\"des\":\"A farm above the clouds\"},{\"name\":\"Reef Runner\",\"pkg\":\"com.quelvane.reefrunner\",\"appid\":\"1002\",\"icon\":\"{base}/promo/reefrunner_0.png,{base}/promo/reefrunner_1.png,{base}/promo/reefrunner_2.png\",\"link\":\"\",\"des\":\"Race the tide\"},{\"name\":\"Lantern Keep\",\"pkg\":\"com.quelvane.lanternkeep\",\"appid\":\"1003\",\"icon\":\"{base}/promo/lanternkeep_0.png\",\"link\":\"\",\"des\":\"Guard the last light\"}]}",
  "cf_my_open_ads_android": "{\"id\":1,\"status\":1,\"countShow\":3,\"playOnClient\":0,\"isStatic\":1,\"linkAds\":\"{base}/promo/openad_0.png\",\"buttonNo\":\"{base}/promo/openad_no.png\",\"posNo\":\"0.84,0.9,0.12,0.06\"}",
  "ads_region_android": "{\"default\":{\"cf_open_ad_show_firstopen\":0,\"cf_open_ad_wait_first\":60}}",
  "admob_defaultid_android": "{\"admob\":{\"cf_banner\":\"dev-admob-banner\",\"cf_full\":\"dev-admob-inter\",\"cf_gift\":\"dev-admob-reward\"},\"applovin\":{\"cf_banner\":\"dev-max-banner\",\"cf_full\":\"dev-max-inter\",\"cf_gift\":\"dev-max-reward\"}}",
  "admob_floor_cpm_android": "{\"default\":{}}"
}
)json";
}

DevServer::DevServer(Options options) : options_(std::move(options)) {}

// The listening thread uses this object, and destroying a joinable std::thread ends the program,
// so it must be joined before the members go. After an explicit Stop the second call finds nothing
// left to join.
DevServer::~DevServer() {
    Stop();
}

std::string DevServer::origin() const {
    return "http://" + options_.host + ":" + std::to_string(port_);
}

void DevServer::SetFault(const std::string& path, FaultMode mode, int count) {
    std::lock_guard lock(mu_);
    if (mode == FaultMode::None)
        faults_.erase(path);
    else
        faults_[path] = Fault{mode, count};
}

FaultMode DevServer::takeFault(const std::string& path) {
    std::lock_guard lock(mu_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        const std::string& key = it->first;
        const bool match = key == path || (!key.empty() && key.back() == '*' &&
                                           path.compare(0, key.size() - 1, key, 0, key.size() - 1) == 0);
        if (!match) continue;
        const FaultMode mode = it->second.mode;
        // Count 2 serves two requests, going to 1 and then to 0, where the entry is removed. A
        // count of -1 is never lowered and lasts until changed. The mode was copied out before, as
        // erasing ends the entry's life.
        if (it->second.count > 0 && --it->second.count == 0) faults_.erase(it);
        return mode;
    }
    return FaultMode::None;
}

// Waiting releases the mutex, so other requests can still look up faults meanwhile. The predicate
// makes a spurious wake-up go back to waiting and returns at once if the stop flag is already set.
void DevServer::hang() {
    std::unique_lock lock(mu_);
    stopping_cv_.wait_for(lock, std::chrono::milliseconds(options_.hangMs), [this] { return stopping_; });
}

bool DevServer::answerFault(FaultMode mode, httplib::Response& res, bool event) {
    switch (mode) {
        case FaultMode::Status0:
            // The HTTP status stays a success here: the refusal is visible only in the body.
            res.set_content(R"({"status":0,"msg":"refused"})", "application/json");
            return true;
        case FaultMode::Http500:
            res.status = 500;
            res.set_content(R"({"status":0,"msg":"server error"})", "application/json");
            return true;
        case FaultMode::Drop:
            // Promise a body and end the connection before it: the client sees a cut transfer.
            res.set_content_provider(64, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return true;
        case FaultMode::Malformed:
            // Both texts break off before the closing brace, so they arrive as complete answers
            // that fail to parse. An event answered this way is not stored, since onEvent returns
            // before the insert.
            res.set_content(event ? R"({"status":1)" : R"({"LvShowRate": "5", "cf_flag_)",
                            "application/json");
            return true;
        case FaultMode::None:
        // Hang counts as not answered: the caller carries on with its normal work and does the
        // waiting itself.
        case FaultMode::Hang:
            return false;
    }
    return false;
}

// Takes one event from request to stored row. Anything that is not a JSON object is refused with
// status 0 in the body and not stored; a repeat of a stored event is answered as a success, so a
// client may resend after a lost answer.
void DevServer::onEvent(const httplib::Request& req, httplib::Response& res) {
    const FaultMode fault = takeFault(req.path);
    if (answerFault(fault, res, true)) return;
    EventStore::Event e;
    e.kind = req.matches[1];
    // Without the parameter the device is empty, and all such events then share one set of log ids
    // for the duplicate check.
    e.device = req.get_param_value("deviceid");
    const std::string logId = req.get_header_value("X-Log-Id");
    if (!logId.empty()) {
        char* end = nullptr;
        const long long v = std::strtoll(logId.c_str(), &end, 10);
        // The whole header must be a number: "12x" stops before the end and the event is stored
        // without a log id, which exempts it from the duplicate check.
        if (end == logId.c_str() + logId.size()) {
            e.hasLogId = true;
            e.logId = v;
        }
    }
    const size_t q = req.target.find('?');
    e.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    const std::string type = req.get_header_value("Content-Type");
    // Testing only the start of the type also accepts a suffix such as "; charset=utf-8". Other
    // bodies stay untouched, because decoding would turn a '+' inside JSON text into a space.
    e.body = type.rfind("application/x-www-form-urlencoded", 0) == 0 ? form_decode(req.body) : req.body;
    const auto doc = nlohmann::json::parse(e.body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        res.set_content(R"({"status":0,"msg":"the body is not a JSON object"})", "application/json");
        return;
    }
    e.receivedMs = now_ms();
    bool repeated = false;
    std::string error;
    // Insert also answers false for a repeat, so `repeated` has to be checked to tell it from a
    // storage failure.
    if (!store_.Insert(e, repeated, error) && !repeated) {
        std::fprintf(stderr, "devserver: cannot store an event: %s\n", error.c_str());
        res.status = 500;
        res.set_content(R"({"status":0,"msg":"storage error"})", "application/json");
        return;
    }
    // The event is already stored when the wait begins: a client that gives up and resends it with
    // the same device and log id gets "already stored".
    if (fault == FaultMode::Hang) hang();
    res.set_content(repeated ? R"({"status":1,"msg":"already stored"})" : R"({"status":1,"msg":"ok"})",
                    "application/json");
}

// Flattens the sample or the configured file into an object of text values. A file that cannot be
// read or parsed gives HTTP 500; the sample does not step in for it.
void DevServer::onConfig(const httplib::Request& req, httplib::Response& res) {
    const FaultMode fault = takeFault(req.path);
    if (answerFault(fault, res, false)) return;
    std::string text = SampleConfig();
    if (!options_.configPath.empty()) {
        std::string error;
        std::optional<std::string> file = engine::FileText::read(options_.configPath, error);
        if (!file) {
            std::fprintf(stderr, "devserver: %s\n", error.c_str());
            res.status = 500;
            return;
        }
        text = std::move(*file);
    }
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        std::fprintf(stderr, "devserver: the configuration is not a JSON object\n");
        res.status = 500;
        return;
    }
    // Every value as text, "{base}" replaced by this server's origin.
    nlohmann::json flat = nlohmann::json::object();
    // Strings are taken without their quotes and other values as their JSON text, so 5 becomes
    // "5". Replacing after the parse also reaches "{base}" within nested documents.
    for (const auto& [key, value] : doc.items())
        flat[key] =
            replace_all(value.is_string() ? value.get<std::string>() : dump(value), "{base}", origin());
    if (fault == FaultMode::Hang) hang();
    res.set_content(dump(flat, 2), "application/json");
}

// With a picture folder set, a missing file is a 404 and no picture is generated in its place;
// without one, each acceptable name yields a picture.
void DevServer::onPromo(const httplib::Request& req, httplib::Response& res) {
    const FaultMode fault = takeFault(req.path);
    if (answerFault(fault, res, false)) return;
    const std::string name = req.matches[1];
    if (!plain_file_name(name)) {
        res.status = 404;
        return;
    }
    std::string bytes;
    if (!options_.promoDir.empty()) {
        std::string error;
        std::optional<std::string> file = engine::FileText::read(options_.promoDir + "/" + name, error);
        if (!file) {
            res.status = 404;
            return;
        }
        bytes = std::move(*file);
    } else {
        const std::vector<uint8_t> png = generated_picture(name);
        bytes.assign(png.begin(), png.end());
    }
    if (fault == FaultMode::Hang) hang();
    const bool jpeg = name.size() > 4 && (name.ends_with(".jpg") || name.ends_with(".jpeg"));
    res.set_content(bytes, jpeg ? "image/jpeg" : "image/png");
}

void DevServer::onAdminFault(const httplib::Request& req, httplib::Response& res) {
    FaultMode mode = FaultMode::None;
    const std::string path = req.get_param_value("path");
    if (path.empty() || !ParseFaultMode(req.get_param_value("mode"), mode)) {
        res.status = 400;
        res.set_content("want ?path=/api/login&mode=none|status0|http500|drop|hang|malformed[&count=N]\n",
                        "text/plain");
        return;
    }
    int count = -1;
    if (req.has_param("count")) count = std::atoi(req.get_param_value("count").c_str());
    // atoi gives 0 for text that is no number, so that and an explicit 0 both mean "until
    // changed", like leaving the count out.
    SetFault(path, mode, count == 0 ? -1 : count);
    res.set_content(R"({"status":1})", "application/json");
}

void DevServer::routes() {
    auto& s = *server_;
    // Short keep-alive, so a stop does not wait long for idle connections.
    s.set_keep_alive_timeout(1);
    // The parentheses capture the kind, which onEvent reads as matches[1]; a kind outside the list
    // does not reach onEvent.
    s.Post(std::string("/api/(") + kEventKinds + ")",
           [this](const httplib::Request& req, httplib::Response& res) { onEvent(req, res); });
    // Without a "kind" parameter the value is empty, which List takes as all kinds.
    s.Get("/events", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(dump(store_.List(req.get_param_value("kind")), 2), "application/json");
    });
    s.Get("/remote-config",
          [this](const httplib::Request& req, httplib::Response& res) { onConfig(req, res); });
    s.Get(R"(/promo/([^/]+))",
          [this](const httplib::Request& req, httplib::Response& res) { onPromo(req, res); });
    s.Get("/time", [this](const httplib::Request& req, httplib::Response& res) {
        if (answerFault(takeFault(req.path), res, false)) return;
        res.set_content("quelvane-devserver\n", "text/plain");
    });
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "quelvane-devserver: POST /api/<event>, GET /events, GET /remote-config, GET /promo/<name>, "
            "GET /time, POST /admin/fault?path=...&mode=...\n",
            "text/plain");
    });
    s.Post("/admin/fault",
           [this](const httplib::Request& req, httplib::Response& res) { onAdminFault(req, res); });
    // One hook sets the date after the handlers, so none of them has to, and fault answers carry
    // it too.
    s.set_post_routing_handler(
        [](const httplib::Request&, httplib::Response& res) { res.set_header("Date", http_date()); });
    s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "devserver: %s %s -> %d\n", req.method.c_str(), req.target.c_str(), res.status);
    });
}

// The order matters: the table exists and the routes are registered before the first request can
// arrive, and binding comes before the thread so that port() is valid on return.
bool DevServer::Start(std::string& error) {
    if (!store_.Open(options_.dbPath, error)) {
        error = "database " + options_.dbPath + ": " + error;
        return false;
    }
    server_ = std::make_unique<httplib::Server>();
    routes();
    // Port 0 lets the system choose and yields the chosen port; a fixed port yields itself or -1,
    // so a single check below covers both failures.
    port_ = options_.port == 0 ? server_->bind_to_any_port(options_.host)
                               : (server_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port_ <= 0) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
        server_.reset();
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Until the loop runs, a stop would be missed and the thread would never end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server_->is_running()) {
        error = "the server loop did not start";
        Stop();
        return false;
    }
    return true;
}

// Handlers waiting in hang must be released first, because the listening loop ends only once its
// workers are done and the join waits for that loop. Setting the flag under the mutex keeps a
// handler from missing the wake-up between its check and its sleep.
void DevServer::Stop() {
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
    }
    stopping_cv_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

}  // namespace devserver

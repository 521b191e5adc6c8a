/*
 * Fetches pictures over HTTP for static callers, who reach the registered component through
 * Instance. load starts a request at once, or queues it while isloading is set; coDownloadImage
 * then answers it from the cache folder or sends a web request, deliver makes the callback, and
 * finished clears the flag and starts the next one. A request has to end in finished, or isloading
 * stays set and the queue stands still. The file name is computed from the URL alone, so a later
 * session finds the same cached file.
 */
#include "sdk/platform/ImageLoader.h"

#include <cctype>
#include <system_error>

#include "engine/core/Scene.h"
#include "engine/device/DataFolder.h"
#include "engine/log/Log.h"
#include "engine/web/WebClient.h"
#include "engine/web/WebRequests.h"

namespace zephra::sdk {

ImageLoader* ImageLoader::Instance = nullptr;

namespace {

std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The exact padded length: 5 bytes give (5 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes form one 24-bit number, cut into four 6-bit indexes: "Man" gives "TWFu". The
        // uint8_t casts keep bytes above 127 from being sign-extended into the higher bits.
        const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                           uint8_t(bytes[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One byte is left over. "M" (0x4D) gives the indexes 19 and 16, so "TQ==".
    if (i + 1 == bytes.size()) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// 128 bits of two FNV-1a passes as hex: the name of a URL too long to spell out.
std::string long_name_hash(std::string_view text) {
    // The passes start from different values and the second also folds its high bits down after
    // each byte, so b does not simply repeat a.
    uint64_t a = 14695981039346656037ull, b = 0x84222325cbf29ce4ull;
    for (char c : text) {
        a = (a ^ uint8_t(c)) * 1099511628211ull;
        b = (b ^ uint8_t(c)) * 1099511628211ull;
        b ^= b >> 29;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    // "h" and two runs of 16 hex digits make 33 characters, well inside kMaxNameLength.
    std::string out = "h";
    for (uint64_t v : {a, b})
        for (int s = 60; s >= 0; s -= 4) out += kHex[(v >> s) & 15];
    return out;
}

}  // namespace

engine::WebRequest::Options ImageLoader::DefaultOptions() {
    engine::WebRequest::Options o;
    o.connect_timeout = std::chrono::milliseconds(5'000);
    o.total_timeout = std::chrono::milliseconds(20'000);
    o.max_body_bytes = size_t{8} << 20;
    return o;
}

void ImageLoader::Awake() {
    // The first loader to wake keeps the place; a later one does not replace it.
    if (!Instance) Instance = this;
}

// Answers still on their way hold a copy of alive_ and return as soon as they see it false, before
// they touch this object. Requests left in listLoad get no callback.
void ImageLoader::OnDestroy() {
    *alive_ = false;
    if (Instance == this) Instance = nullptr;
}

std::filesystem::path ImageLoader::CacheFolder() {
    return engine::data_folder() / "caches";
}

std::string ImageLoader::url2nameData(std::string_view url, int typeData) {
    const size_t n = url.size();
    const size_t d = url.rfind('.');
    std::string_view base = url;
    std::string ext = typeData == 1 ? ".jpg" : typeData == 0 ? ".txt" : ".dat";
    // Counting the dot, the extension must be 3 to 5 characters long. For "a.jpg" n is 5 and d is
    // 1, so 7 > 5 and 3 < 5 hold and ".jpg" is split off. A dot earlier in the URL, as in a host
    // name, fails the first test.
    if (d != std::string_view::npos && d + 6 > n && d + 2 < n) {
        const std::string_view tail = url.substr(d + 1);
        bool plain = true;
        for (char c : tail) plain = plain && std::isalnum(static_cast<unsigned char>(c));
        if (plain) {
            base = url.substr(0, d);
            ext = std::string(url.substr(d));
        }
    }
    std::string name = base64(base);
    // '/' is the one character of the Base64 alphabet that would split the name into folders.
    for (char& c : name)
        if (c == '/') c = '_';
    // The hash covers the whole URL, not just base, and the extension is still added after it.
    // With ".jpg" the Base64 part may be 156 characters long, which is 117 bytes of URL.
    if (name.size() + ext.size() > kMaxNameLength) name = long_name_hash(url);
    return name + ext;
}

Texture2D ImageLoader::loadTexttureFromCache(const std::string& name, int, int) {
    const auto path = CacheFolder() / name;
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be read counts as a missing
    // file.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    engine::Image img = engine::Image::Load(path);
    if (img.empty()) return nullptr;
    return std::make_shared<const engine::Image>(std::move(img));
}

SpritePtr ImageLoader::CreateSprite(Texture2D texture, std::string name) {
    if (!texture) return nullptr;
    auto sp = std::make_shared<Sprite>();
    // The size is read before the pointer is moved into the sprite; after the move texture is
    // null.
    sp->width = texture->width();
    sp->height = texture->height();
    sp->texture = std::move(texture);
    sp->name = std::move(name);
    return sp;
}

// Looks only for the file, so a cached picture that does not decode still counts as cached.
bool ImageLoader::IsCached(std::string_view url) {
    std::error_code ec;
    return std::filesystem::is_regular_file(CacheFolder() / url2nameData(url, 1), ec);
}

void ImageLoader::loadImageTexture(const std::string& url, int w, int h, onLoadImageTexture cb) {
    engine::log::info("quillo: _loadimageTexture: url=" + url);
    // Without a loader the request is dropped and cb is never called.
    if (!Instance) {
        engine::log::info("quillo: imageLoader: err (no loader)");
        return;
    }
    Request r;
    r.url = url;
    r.w = w;
    r.h = h;
    r.texture = std::move(cb);
    Instance->load(std::move(r));
}

void ImageLoader::LoadImageSprite(const std::string& url, int w, int h, onLoadImageSprite cb) {
    engine::log::info("quillo: _loadimageSprite: url=" + url);
    if (!Instance) {
        engine::log::info("quillo: imageLoader: err (no loader)");
        return;
    }
    Request r;
    r.url = url;
    r.w = w;
    r.h = h;
    r.sprite = std::move(cb);
    Instance->load(std::move(r));
}

// Takes the request by value, so it can be moved into the queue or kept alive here while
// coDownloadImage works on a reference to it.
void ImageLoader::load(Request req) {
    if (isloading) {
        engine::log::info("quillo: ImageLoader: pending");
        listLoad.push_back(std::move(req));
        return;
    }
    isloading = true;
    coDownloadImage(req);
}

void ImageLoader::deliver(const Request& req, Texture2D tex, const std::string& name) {
    // The sprite callback wins if both are set; with neither the picture is dropped.
    if (req.sprite)
        req.sprite(CreateSprite(std::move(tex), name));
    else if (req.texture)
        req.texture(std::move(tex));
}

void ImageLoader::finished() {
    // The flag must fall before load runs, or load would put the next request back at the end of
    // the queue. Cached pictures are served straight from here, one nested call after another,
    // until a download has to start.
    isloading = false;
    if (listLoad.empty()) return;
    Request next = std::move(listLoad.front());
    listLoad.pop_front();
    load(std::move(next));
}

void ImageLoader::coDownloadImage(const Request& req) {
    engine::log::info("quillo: coDownloadImage: imageUrl=" + req.url);
    const std::string name = url2nameData(req.url, 1);
    const auto path = CacheFolder() / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        if (Texture2D tex = loadTexttureFromCache(name, req.w, req.h)) {
            // Still busy while the caller runs, so what it asks for waits behind the queue.
            deliver(req, std::move(tex), name);
            finished();
            return;
        }
        engine::log::warning("quillo: ImageLoader: cached " + name + " does not decode; fetched again");
        // A failed removal does no harm to this request: the download goes on and a later save
        // replaces the file.
        std::filesystem::remove(path, ec);
    }
    engine::WebRequest web;
    web.url = req.url;
    web.options = downloadOptions;
    // The answer may come after this component is gone, so the lambda shares the flag and checks
    // it before using this. It also copies req, since the reference ends when load returns.
    std::shared_ptr<bool> alive = alive_;
    auto done = [this, alive, req, name, path](const engine::WebResponse& r) {
        if (!*alive) return;
        engine::Image img;
        if (r.ok) img = engine::Image::Decode(r.body);
        if (!img.empty()) {
            engine::log::info("quillo: imageLoader: Success");
            auto tex = std::make_shared<const engine::Image>(std::move(img));
            // The caller gets the picture before it is saved, so a cache that cannot be written
            // costs only a new download later. tex is passed as a copy because SavePng still needs
            // it.
            deliver(req, tex, name);
            std::error_code mk;
            std::filesystem::create_directories(path.parent_path(), mk);
            // SavePng writes a temporary file and renames it over the cache file.
            if (!tex->SavePng(path))
                engine::log::warning("quillo: ImageLoader-saveTextturetocache err=cannot write " +
                                     path.string());
        } else if (!r.ok) {
            engine::log::info("quillo: imageLoader: imageUrl err=" + r.error);
        } else {
            engine::log::info("quillo: imageLoader: err");
        }
        finished();
    };
    // A result of 0 means the client took no request, so the queue is moved on here instead of in
    // the answer.
    if (scene().system<engine::WebRequests>().client().Send(std::move(web), done) == 0) {
        engine::log::info("quillo: imageLoader: imageUrl err=client shut down");
        finished();
    }
}

}  // namespace zephra::sdk

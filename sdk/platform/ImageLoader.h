#pragma once
// Downloads pictures by URL, one at a time, keeps them in a file cache ("caches" in the data
// folder) and hands them to the caller as textures or sprites. Requests made while a download runs
// wait in order. Every download has a connect and a total time-out, so a hung server cannot stop
// the queue; a failed download never calls its caller back and lets the queue move on. A cached
// file that does not decode is removed and fetched again; the cache is written through a
// temporary file and a rename.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/web/WebRequest.h"
#include "sdk/platform/Sprite.h"

namespace zephra::sdk {

class ImageLoader final : public engine::Component {
public:
    using onLoadImageTexture = std::function<void(Texture2D)>;
    using onLoadImageSprite = std::function<void(SpritePtr)>;

    // Longest cache file name; longer names are replaced by a hash of the URL.
    static constexpr size_t kMaxNameLength = 160;

    // The loader of the running scene; set when created, cleared when destroyed.
    static ImageLoader* Instance;

    // A download is in progress.
    bool isloading = false;
    // Limits of each download.
    engine::WebRequest::Options downloadOptions = DefaultOptions();

    void Awake() override;
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // Asks for the picture at `url` as a texture (w x h is a hint; the picture's own size wins).
    static void loadImageTexture(const std::string& url, int w, int h, onLoadImageTexture cb);
    // Asks for the picture at `url` as a sprite of the whole texture.
    static void LoadImageSprite(const std::string& url, int w, int h, onLoadImageSprite cb);

    // The cache file name of `url`: Base64 of the URL without its extension ('/' as '_') and the
    // extension, which is kept only when it is '.' and 2 to 4 letters or digits (otherwise ".jpg"
    // for typeData 1, ".txt" for 0, ".dat" for others). Never a path: no separator, no "..".
    static std::string url2nameData(std::string_view url, int typeData);
    // The cached picture `name` (a cache file name), or none when missing or undecodable.
    static Texture2D loadTexttureFromCache(const std::string& name, int w, int h);
    // A sprite of the whole texture with its pivot at the lower-left corner.
    static SpritePtr CreateSprite(Texture2D texture, std::string name = {});
    // The cache folder: the data folder's "caches".
    static std::filesystem::path CacheFolder();
    // Whether the cache holds a file for `url` (typeData 1).
    static bool IsCached(std::string_view url);

    // Requests waiting for the download in progress.
    size_t pending() const { return listLoad.size(); }
    // Default limits: 5 s to connect, 20 s in all, 8 MiB at most.
    static engine::WebRequest::Options DefaultOptions();

private:
    struct Request {
        std::string url;
        int w = 0;
        int h = 0;
        onLoadImageTexture texture;  // one of the two is set
        onLoadImageSprite sprite;
    };
    void load(Request req);
    void coDownloadImage(const Request& req);
    void deliver(const Request& req, Texture2D tex, const std::string& name);
    void finished();

    std::deque<Request> listLoad;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zephra::sdk

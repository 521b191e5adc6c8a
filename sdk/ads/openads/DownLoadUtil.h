#pragma once
// Downloads files of the in-house open ads, one at a time, into the cache folder ("caches" in the
// data folder). Requests made while a download runs wait in order. Only a 2xx answer is stored,
// written to a temporary file and renamed into place, so an error page or a cut download never
// becomes a cache file; a failed download answers -1 and lets the queue move on.

#include <deque>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/web/WebRequest.h"
#include "sdk/ads/openads/Object4DownloadUtil.h"

namespace zephra::sdk {

class DownLoadUtil final : public engine::Component {
public:
    // The queue of the running scene; the first one created.
    static DownLoadUtil* Instance;

    // A download is in progress.
    bool isloading = false;
    // Limits of each download.
    engine::WebRequest::Options downloadOptions = DefaultOptions();

    void Awake() override;
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // Downloads `url` as text to `path` (shorter than 3 characters: its cache file).
    static void downloadText(const std::string& url, const std::string& path, onDownloadFile cb);
    // Downloads `url` as an image to `path` (shorter than 3 characters: its cache file).
    static void downloadImg(const std::string& url, const std::string& path, onDownloadFile cb);
    // The cache folder.
    static std::string pathCache();
    // The cache file of `url` for a kind of data (0 text, 1 image).
    static std::string cachePathOf(const std::string& url, int typeData);

    // Requests waiting behind the running download.
    size_t pending() const { return listLoad.size(); }
    // Default limits: 5 s to connect, 60 s in all, 32 MiB at most.
    static engine::WebRequest::Options DefaultOptions();

private:
    static void request(const std::string& url, const std::string& path, int typeData, onDownloadFile cb);
    void doDownloadData(Object4DownloadUtil req);
    void finished();

    std::deque<Object4DownloadUtil> listLoad;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zephra::sdk

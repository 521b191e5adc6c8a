/*
 * Fetches URLs into files, one download at a time. A request settles its target path, answers at
 * once when the default cache file already exists, and otherwise starts or joins the queue. The
 * isloading flag is the gate: doDownloadData raises it, and it drops only after the caller's
 * callback has run, when finished() starts the next waiting request. A callback gets 1 for a file
 * in place and -1 for a failure.
 */
#include "sdk/ads/openads/DownLoadUtil.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/web/WebClient.h"
#include "engine/web/WebRequests.h"
#include "sdk/platform/ImageLoader.h"

namespace zephra::sdk {

DownLoadUtil* DownLoadUtil::Instance = nullptr;

namespace {

// Writes `bytes` to `path` through a temporary file renamed into place; false (nothing left
// behind) on any error.
bool writeAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                     std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    // The temporary file lies beside its target ("a.png" gives "a.png.part"), so the rename stays
    // within one folder and readers see the old file or the whole new one.
    std::filesystem::path temp = path;
    temp += ".part";
    {
        // The enclosing block closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        // Flushing brings buffered write errors, such as a full disk, into the stream state tested
        // next.
        if (out) out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            // Closed first, because some systems refuse to delete a file that is still open.
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename to " + path.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

engine::WebRequest::Options DownLoadUtil::DefaultOptions() {
    engine::WebRequest::Options o;
    o.connect_timeout = std::chrono::milliseconds(5'000);
    o.total_timeout = std::chrono::milliseconds(60'000);
    o.max_body_bytes = size_t{32} << 20;
    return o;
}

void DownLoadUtil::Awake() {
    if (!Instance) Instance = this;
}

void DownLoadUtil::OnDestroy() {
    *alive_ = false;
    if (Instance == this) Instance = nullptr;
}

std::string DownLoadUtil::pathCache() {
    return ImageLoader::CacheFolder().string();
}

std::string DownLoadUtil::cachePathOf(const std::string& url, int typeData) {
    return pathCache() + "/" + ImageLoader::url2nameData(url, typeData);
}

void DownLoadUtil::downloadText(const std::string& url, const std::string& path, onDownloadFile cb) {
    engine::log::info("quillo: downloadText=" + url);
    request(url, path, 0, std::move(cb));
}

void DownLoadUtil::downloadImg(const std::string& url, const std::string& path, onDownloadFile cb) {
    engine::log::info("quillo: downloadImg=" + url);
    request(url, path, 1, std::move(cb));
}

void DownLoadUtil::request(const std::string& url, const std::string& path, int typeData, onDownloadFile cb) {
    DownLoadUtil* self = Instance;
    if (!self) return;
    Object4DownloadUtil req{url, path, typeData, std::move(cb)};
    // Only a request without a real path can be answered from the cache; an explicit path of 3 or
    // more characters is downloaded again and replaces the file there.
    if (req.path.size() < 3) {
        req.path = cachePathOf(url, typeData);
        std::error_code ec;
        // With an error code passed in, a failed check reads as "not there" instead of throwing,
        // and the download goes ahead.
        if (std::filesystem::is_regular_file(req.path, ec)) {
            if (req.cb) req.cb(1);
            return;
        }
    }
    if (self->isloading) {
        engine::log::info("quillo: DownLoadUtil-doDownloadData: pending");
        self->listLoad.push_back(std::move(req));
        return;
    }
    self->doDownloadData(std::move(req));
}

void DownLoadUtil::doDownloadData(Object4DownloadUtil req) {
    isloading = true;
    engine::log::info("quillo: DownLoadUtil=" + req.url + ", type=" + std::to_string(req.typeData));
    // This copy of the shared flag outlives the component. OnDestroy sets it to false, so a late
    // answer returns before it touches any member, and the caller's callback is not run.
    std::shared_ptr<bool> alive = alive_;
    onDownloadFile cb = req.cb;
    const std::string path = req.path;
    auto done = [this, alive, cb, path](const engine::WebResponse& r) {
        if (!*alive) return;
        // Stays -1 unless the body has been written and renamed into place.
        int state = -1;
        if (!r.ok) {
            // Transport errors and non-2xx answers alike: nothing is stored.
            engine::log::info("quillo: DownLoadUtil err=" +
                              (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
        } else {
            std::string error;
            if (writeAtomically(path, r.body, error)) {
                engine::log::info("quillo: DownLoadUtil done 1");
                state = 1;
            } else {
                engine::log::warning("quillo: DownLoadUtil err=" + error);
            }
        }
        // Still busy while the caller runs, so what it asks for waits behind the queue.
        if (cb) cb(state);
        // Must be cleared before finished(), which does nothing while a download is marked as
        // running.
        isloading = false;
        finished();
    };
    engine::WebRequest web;
    web.url = req.url;
    web.options = downloadOptions;
    // A result of 0 counts as not started: the caller gets -1 here and the queue moves on instead
    // of staying blocked.
    if (scene().system<engine::WebRequests>().client().Send(std::move(web), done) == 0) {
        engine::log::info("quillo: DownLoadUtil err=client shut down");
        if (cb) cb(-1);
        isloading = false;
        finished();
    }
}

void DownLoadUtil::finished() {
    if (isloading || listLoad.empty()) return;
    // Taken off the list before it starts, since a start that fails at once comes back into
    // finished() and reads the list again.
    Object4DownloadUtil next = std::move(listLoad.front());
    listLoad.pop_front();
    doDownloadData(std::move(next));
}

}  // namespace zephra::sdk

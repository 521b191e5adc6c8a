#pragma once
// One download waiting in the download queue.

#include <functional>
#include <string>

namespace zephra::sdk {

// Told how a download ended: 1 done (the file is in place), -1 failed (no file written).
using onDownloadFile = std::function<void(int state)>;

struct Object4DownloadUtil {
    std::string url;
    // Where the answer is stored.
    std::string path;
    // 0 text, 1 image, other values binary data.
    int typeData = 0;
    onDownloadFile cb;
};

}  // namespace zephra::sdk

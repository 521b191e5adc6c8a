#pragma once
// One backend log event that has not been delivered yet.

#include <cstdint>
#include <string>

namespace Myapi {

struct ObjectLog {
    // Creation time, ms since 1970-01-01 UTC; also the entry's identity.
    int64_t logId = 0;
    // The full request address including the query.
    std::string url;
    // The JSON body.
    std::string jsonData;
    // Delivery attempts from the queue so far.
    int32_t tryCount = 0;
};

}  // namespace Myapi

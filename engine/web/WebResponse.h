#pragma once
// The outcome of one web request as handed to its callback on the main thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct WebResponse {
    // Transport succeeded and the final HTTP status is 2xx.
    bool ok = false;
    // Final HTTP status (after redirects); 0 when no response arrived.
    long status = 0;
    // Empty when ok; otherwise the transport error or "HTTP <code>".
    std::string error;
    // Response body bytes, unchanged (may hold zero bytes).
    std::vector<uint8_t> body;
    // Headers of the final response, in arrival order, names as sent.
    std::vector<std::pair<std::string, std::string>> headers;

    // The body as text.
    std::string text() const;
    // The first header with this name (case-insensitive), or "" when absent.
    std::string header(std::string_view name) const;
    // Whether a header with this name (case-insensitive) arrived.
    bool has_header(std::string_view name) const;
};

}  // namespace engine

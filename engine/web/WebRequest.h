#pragma once
// One web request: method, address, body, extra headers and limits. Most callers use the
// WebClient shortcuts (Get, PostForm, PostRaw, PostMultipart) instead of filling this in.

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct WebRequest {
    enum class Method { Get, Post };
    enum class Body {
        None,       // no body (GET)
        Form,       // `body` is already form-encoded; sent as application/x-www-form-urlencoded
        Raw,        // `body` sent as is with `content_type`
        Multipart,  // `fields` as text parts and `files` as file parts (multipart/form-data)
    };

    // Limits of one request.
    struct Options {
        // Time allowed to connect (including the TLS handshake).
        std::chrono::milliseconds connect_timeout{10'000};
        // Time allowed for the whole request, redirects included.
        std::chrono::milliseconds total_timeout{30'000};
        // Redirects followed at most; more is a failure.
        int max_redirects = 5;
        // Largest response body accepted; a longer one fails the request.
        size_t max_body_bytes = size_t{64} << 20;
    };

    Method method = Method::Get;
    // Full address, http:// or https:// only.
    std::string url;
    Body body_kind = Body::None;
    // Body bytes for Form and Raw.
    std::string body;
    // Content type for Raw ("application/json").
    std::string content_type;
    // Text parts of a multipart body: name, value.
    std::vector<std::pair<std::string, std::string>> fields;
    // File parts of a multipart body: field name, local file path (its file name is sent).
    std::vector<std::pair<std::string, std::string>> files;
    // Extra request headers: name, value.
    std::vector<std::pair<std::string, std::string>> headers;
    Options options;
};

}  // namespace engine

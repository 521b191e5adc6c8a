/*
 * Filters each line by level, prints it to stderr if enabled and passes it to the sinks in the
 * order they were added. One process-wide registry holds these settings, and its mutex serialises
 * writes with changes to them. Capture registers a sink that appends lines to its own locked
 * buffer.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::log {

namespace {
struct Registry {
    std::mutex mu;
    std::vector<std::pair<int, Sink>> sinks;
    int next_id = 1;
    Level min = Level::Info;
    bool to_stderr = true;
    // An unset or unrecognised value leaves the level at Info. The match is case-sensitive, so
    // "DEBUG" has no effect.
    Registry() {
        if (const char* env = std::getenv("QV_LOG_LEVEL")) {
            if (!std::strcmp(env, "debug"))
                min = Level::Debug;
            else if (!std::strcmp(env, "warning"))
                min = Level::Warning;
            else if (!std::strcmp(env, "error"))
                min = Level::Error;
        }
    }
};
Registry& registry() {
    static Registry r;
    return r;
}
const char* level_name(Level l) {
    switch (l) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void write(Level level, std::string_view text) {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    if (level < r.min) return;
    if (r.to_stderr)
        std::fprintf(stderr, "[%s] %.*s\n", level_name(level), static_cast<int>(text.size()), text.data());
    // Sinks run with the registry mutex held. It is not recursive, so a sink must not log, or add
    // or remove sinks.
    for (auto& [id, sink] : r.sinks) sink(level, text);
}

void set_min_level(Level level) {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    r.min = level;
}

Level min_level() {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    return r.min;
}

void set_stderr(bool on) {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    r.to_stderr = on;
}

int add_sink(Sink sink) {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    int id = r.next_id++;
    r.sinks.emplace_back(id, std::move(sink));
    return id;
}

void remove_sink(int id) {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    std::erase_if(r.sinks, [id](const auto& e) { return e.first == id; });
}

struct Capture::State {
    mutable std::mutex mu;
    std::string text;
};

Capture::Capture() : state_(std::make_shared<State>()) {
    // The sink shares ownership of the state instead of pointing at the Capture, so the buffer
    // lives as long as the sink does.
    auto st = state_;
    id_ = add_sink([st](Level, std::string_view line) {
        std::lock_guard lock(st->mu);
        st->text.append(line);
        st->text.push_back('\n');
    });
}

Capture::~Capture() {
    // Waits for the registry mutex, so a write in progress on another thread finishes delivering
    // first.
    remove_sink(id_);
}

bool Capture::contains(std::string_view needle) const {
    std::lock_guard lock(state_->mu);
    return state_->text.find(needle) != std::string::npos;
}

std::string Capture::text() const {
    std::lock_guard lock(state_->mu);
    return state_->text;
}

}  // namespace engine::log

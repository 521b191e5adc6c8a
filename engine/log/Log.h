#pragma once
// The one logger. Lines go to stderr by default; tests and tools can add a sink to read them.
// SDK lines carry the prefix "quillo: " in their text. Never log a secret.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using Sink = std::function<void(Level, std::string_view)>;

void write(Level level, std::string_view text);
inline void debug(std::string_view text) {
    write(Level::Debug, text);
}
inline void info(std::string_view text) {
    write(Level::Info, text);
}
inline void warning(std::string_view text) {
    write(Level::Warning, text);
}
inline void error(std::string_view text) {
    write(Level::Error, text);
}

// Lines below this level are dropped (default: Info; QV_LOG_LEVEL=debug|info|warning|error overrides).
void set_min_level(Level level);
Level min_level();
// Turns the stderr output on or off (sinks still receive lines).
void set_stderr(bool on);
// Adds a sink and returns its id; remove it with remove_sink.
int add_sink(Sink sink);
void remove_sink(int id);

// Collects every line while alive; for tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    // Whether some captured line contains `needle`.
    bool contains(std::string_view needle) const;
    std::string text() const;

private:
    int id_;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine::log

#pragma once
// The on-screen developer console: while visible it keeps the latest log lines (every level that
// the engine log lets through) for a front end to draw; hidden, it keeps nothing and costs nothing.
// Lines arrive from any thread that logs; readers take a copy.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace zephra::sdk {

class DeveloperConsole {
public:
    // One line as the console shows it.
    struct Line {
        engine::log::Level level = engine::log::Level::Info;
        std::string text;
    };
    // Lines kept at most; older ones are dropped first.
    static constexpr size_t kMaxLines = 200;

    DeveloperConsole() = default;
    // Stops listening to the log.
    ~DeveloperConsole();
    DeveloperConsole(const DeveloperConsole&) = delete;
    DeveloperConsole& operator=(const DeveloperConsole&) = delete;

    // Shows the console (starts keeping lines) or hides it (stops and forgets them).
    void setVisible(bool visible);
    // Whether the console is shown.
    bool visible() const;
    // The kept lines, oldest first.
    std::vector<Line> lines() const;

private:
    void append(engine::log::Level level, std::string_view text);

    mutable std::mutex mu_;
    std::deque<Line> lines_;
    int sink_ = 0;
};

}  // namespace zephra::sdk

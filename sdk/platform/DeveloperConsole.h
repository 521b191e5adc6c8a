#pragma once
// The on-screen developer console: while visible it keeps the latest log lines (every level that
// the engine log lets through) for a front end to draw; hidden, it keeps nothing and costs nothing.
// Lines arrive from any thread that logs; readers take a copy. The lines live in a ring made once
// when the console is shown, so logging while it is visible allocates nothing (a warm frame stays
// free of heap work); a line longer than kLineChars is cut there.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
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
    // Characters kept of one line.
    static constexpr size_t kLineChars = 240;

    DeveloperConsole() = default;
    // Stops listening to the log.
    ~DeveloperConsole();
    DeveloperConsole(const DeveloperConsole&) = delete;
    DeveloperConsole& operator=(const DeveloperConsole&) = delete;

    // Shows the console (starts keeping lines) or hides it (stops and forgets them). Main thread.
    void setVisible(bool visible);
    // Whether the console is shown.
    bool visible() const;
    // The kept lines, oldest first.
    std::vector<Line> lines() const;

private:
    struct Slot {
        engine::log::Level level = engine::log::Level::Info;
        uint16_t length = 0;
        std::array<char, kLineChars> text{};
    };
    void append(engine::log::Level level, std::string_view text);

    mutable std::mutex mu_;
    std::unique_ptr<std::array<Slot, kMaxLines>> ring_;
    size_t first_ = 0;  // oldest kept line
    size_t count_ = 0;
    int sink_ = 0;
};

}  // namespace zephra::sdk

#include "sdk/platform/DeveloperConsole.h"

namespace zephra::sdk {

DeveloperConsole::~DeveloperConsole() {
    setVisible(false);
}

void DeveloperConsole::setVisible(bool visible) {
    int old = 0;
    {
        std::lock_guard lock(mu_);
        if (visible == (sink_ != 0)) return;
        if (!visible) {
            old = sink_;
            sink_ = 0;
            lines_.clear();
        }
    }
    if (old != 0) {
        // Removing takes the log's lock: never while holding ours, which the sink takes under it.
        engine::log::remove_sink(old);
        std::lock_guard lock(mu_);
        lines_.clear();
        return;
    }
    const int id = engine::log::add_sink(
        [this](engine::log::Level level, std::string_view text) { append(level, text); });
    std::lock_guard lock(mu_);
    sink_ = id;
}

bool DeveloperConsole::visible() const {
    std::lock_guard lock(mu_);
    return sink_ != 0;
}

std::vector<DeveloperConsole::Line> DeveloperConsole::lines() const {
    std::lock_guard lock(mu_);
    return {lines_.begin(), lines_.end()};
}

void DeveloperConsole::append(engine::log::Level level, std::string_view text) {
    std::lock_guard lock(mu_);
    if (sink_ == 0) return;
    if (lines_.size() >= kMaxLines) lines_.pop_front();
    lines_.push_back(Line{level, std::string(text)});
}

}  // namespace zephra::sdk

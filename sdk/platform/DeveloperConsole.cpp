/*
 * Captures engine log lines into a fixed ring while the console is visible and hands out copies of
 * them. setVisible makes the ring and then registers append as a log sink; hiding removes the sink
 * first and the ring after it. A nonzero sink_ is what marks the console as visible, and mu_
 * guards all the state.
 */
#include "sdk/platform/DeveloperConsole.h"

#include <algorithm>

namespace zephra::sdk {

DeveloperConsole::~DeveloperConsole() {
    setVisible(false);
}

void DeveloperConsole::setVisible(bool visible) {
    if (visible == this->visible()) return;
    if (!visible) {
        int old = 0;
        {
            std::lock_guard lock(mu_);
            old = sink_;
            sink_ = 0;
        }
        // Removing takes the log's lock: never while holding ours, which the sink takes under it.
        engine::log::remove_sink(old);
        std::lock_guard lock(mu_);
        ring_.reset();
        first_ = count_ = 0;
        return;
    }
    {
        // The ring must exist before the sink is added, because append drops a line when there is
        // none.
        std::lock_guard lock(mu_);
        ring_ = std::make_unique<std::array<Slot, kMaxLines>>();
        first_ = count_ = 0;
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
    std::vector<Line> out;
    if (!ring_) return out;
    out.reserve(count_);
    for (size_t i = 0; i < count_; ++i) {
        const Slot& s = (*ring_)[(first_ + i) % kMaxLines];
        out.push_back(Line{s.level, std::string(s.text.data(), s.length)});
    }
    return out;
}

void DeveloperConsole::append(engine::log::Level level, std::string_view text) {
    std::lock_guard lock(mu_);
    if (!ring_) return;
    size_t at = (first_ + count_) % kMaxLines;
    if (count_ == kMaxLines) {
        // When full, the oldest slot is reused: with first_ at 5 the line goes to slot 5 and
        // first_ becomes 6.
        at = first_;
        first_ = (first_ + 1) % kMaxLines;
    } else {
        ++count_;
    }
    Slot& s = (*ring_)[at];
    s.level = level;
    s.length = static_cast<uint16_t>(std::min(text.size(), kLineChars));
    std::copy_n(text.data(), s.length, s.text.data());
}

}  // namespace zephra::sdk

/*
 * Keeps subscribers in an immutable list that writers replace under the mutex, while a call runs
 * the list it picked up at its start.
 */
#include "sdk/ads/openads/GdprCallbacks.h"

namespace zephra::sdk {

int GdprCallbacks::add(Callback cb) {
    std::lock_guard lock(mu_);
    auto next = std::make_shared<List>(*list_);
    next->emplace_back(++next_id_, std::move(cb));
    list_ = std::move(next);
    return next_id_;
}

void GdprCallbacks::remove(int id) {
    std::lock_guard lock(mu_);
    auto next = std::make_shared<List>(*list_);
    std::erase_if(*next, [id](const auto& e) { return e.first == id; });
    list_ = std::move(next);
}

void GdprCallbacks::clear() {
    std::lock_guard lock(mu_);
    list_ = std::make_shared<const List>();
}

size_t GdprCallbacks::size() const {
    std::lock_guard lock(mu_);
    return list_->size();
}

void GdprCallbacks::operator()(int stage, const std::string& text) const {
    // Callbacks run after the lock is released, so a subscriber may call add or remove without
    // deadlock; one removed mid-call can still run from the snapshot.
    std::shared_ptr<const List> snapshot;
    {
        std::lock_guard lock(mu_);
        snapshot = list_;
    }
    for (const auto& e : *snapshot)
        if (e.second) e.second(stage, text);
}

}  // namespace zephra::sdk

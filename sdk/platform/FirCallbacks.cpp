#include "sdk/platform/FirCallbacks.h"

namespace zephra::sdk {

int FirCallbacks::add(std::function<void()> cb) {
    entries_.emplace_back(++nextId_, std::move(cb));
    return nextId_;
}

void FirCallbacks::remove(int id) {
    std::erase_if(entries_, [id](const auto& e) { return e.first == id; });
}

void FirCallbacks::run() const {
    // A callback may unsubscribe itself: run a copy.
    auto list = entries_;
    for (auto& e : list) {
        if (e.second) e.second();
    }
}

}  // namespace zephra::sdk

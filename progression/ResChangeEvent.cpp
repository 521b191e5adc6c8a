#include "progression/ResChangeEvent.h"

#include <algorithm>

namespace Quelvane {

int ResChangeEvent::Add(Handler handler) {
    if (!handler) return 0;
    const int id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void ResChangeEvent::Remove(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void ResChangeEvent::Invoke(int startValue, int endValue, float delayTime, bool showAnim) const {
    // A handler may add or remove handlers; walk a copy so the loop stays valid.
    const auto handlers = handlers_;
    for (const auto& [id, handler] : handlers) handler(startValue, endValue, delayTime, showAnim);
}

}  // namespace Quelvane

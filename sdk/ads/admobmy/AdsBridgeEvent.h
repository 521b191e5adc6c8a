#pragma once
// An event of the AdMob bridge: handlers subscribe on the main thread and are raised there.

#include <functional>
#include <utility>
#include <vector>

namespace zephra::sdk {

template <class... Args>
class AdsBridgeEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    // Adds a handler; the token removes it again.
    int subscribe(Handler h) {
        handlers_.emplace_back(++lastToken_, std::move(h));
        return lastToken_;
    }
    // Removes the handler of `token` (nothing when it is not subscribed).
    void unsubscribe(int token) {
        std::erase_if(handlers_, [token](const auto& e) { return e.first == token; });
    }
    // Whether any handler is subscribed.
    bool hasSubscribers() const { return !handlers_.empty(); }
    // Calls every handler in subscription order (a handler may subscribe or unsubscribe).
    void raise(const Args&... args) const {
        const auto snapshot = handlers_;
        for (const auto& e : snapshot) e.second(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastToken_ = 0;
};

}  // namespace zephra::sdk

#pragma once
// A multicast callback taking a stage and a text (the consent relay). Subscribers may be added and
// removed from any thread; a call runs the subscribers present when it started.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zephra::sdk {

class GdprCallbacks {
public:
    using Callback = std::function<void(int stage, const std::string& text)>;

    // Adds a subscriber; answers an id for remove().
    int add(Callback cb);
    // Drops the subscriber with this id (unknown ids are ignored).
    void remove(int id);
    // Drops every subscriber.
    void clear();
    // Subscribers present.
    size_t size() const;
    // Runs every subscriber present now, in order of subscription.
    void operator()(int stage, const std::string& text) const;

private:
    using List = std::vector<std::pair<int, Callback>>;
    mutable std::mutex mu_;
    std::shared_ptr<const List> list_ = std::make_shared<const List>();
    int next_id_ = 0;
};

}  // namespace zephra::sdk

#pragma once
// The callbacks run once the remote values have been applied.

#include <functional>
#include <utility>
#include <vector>

namespace zephra::sdk {

// A list of callbacks without arguments that can be added to and removed from.
class FirCallbacks {
public:
    // Adds a callback; answers an id for remove().
    int add(std::function<void()> cb);
    void remove(int id);
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    // Runs every callback in order (the list stays).
    void run() const;

private:
    std::vector<std::pair<int, std::function<void()>>> entries_;
    int nextId_ = 0;
};

}  // namespace zephra::sdk

#pragma once
// A change notification for one resource: handlers receive (start value, end value, delay in
// seconds, whether to animate). Raising it with no handler is safe; a handler can be removed by
// the id it was added under, and the owner clears it when its scene ends so no handler outlives
// the screen that added it.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Quelvane {

class ResChangeEvent {
public:
    // One handler.
    using Handler = std::function<void(int, int, float, bool)>;

    // Adds a handler and returns the id to remove it with (an empty handler is ignored, id 0).
    int Add(Handler handler);
    // Removes the handler added under `id`; unknown ids are ignored.
    void Remove(int id);
    // Calls every handler in the order they were added.
    void Invoke(int startValue, int endValue, float delayTime, bool showAnim) const;
    // Removes every handler.
    void Clear() { handlers_.clear(); }
    // Number of handlers.
    size_t size() const { return handlers_.size(); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

}  // namespace Quelvane

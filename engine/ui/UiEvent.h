#pragma once
// A list of listeners called in the order they were added. Adding or removing listeners from
// inside a listener is safe: removed ones are not called any more, added ones are first called
// at the next Invoke.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    // A listener's signature.
    using Listener = std::function<void(Args...)>;

    // Adds a listener and returns its id (never 0); an empty function is refused with id 0.
    uint64_t AddListener(Listener fn) {
        if (!fn) return 0;
        uint64_t id = next_id_++;
        entries_.push_back(Entry{id, std::make_shared<Listener>(std::move(fn)), false});
        return id;
    }
    // Removes the listener with this id; false when no such listener is held.
    bool RemoveListener(uint64_t id) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.id != id || e.removed) continue;
            if (depth_ > 0) {
                e.removed = true;
                dirty_ = true;
            } else {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return true;
        }
        return false;
    }
    // Removes every listener.
    void RemoveAllListeners() {
        if (depth_ > 0) {
            for (Entry& e : entries_) e.removed = true;
            dirty_ = true;
        } else {
            entries_.clear();
        }
    }
    // Number of listeners that will be called.
    int listenerCount() const {
        int n = 0;
        for (const Entry& e : entries_) n += e.removed ? 0 : 1;
        return n;
    }
    // Calls every listener with the arguments.
    void Invoke(Args... args) {
        ++depth_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count && i < entries_.size(); ++i) {
            if (entries_[i].removed) continue;
            // Holding a reference keeps the function alive even if the list grows or it is removed.
            std::shared_ptr<Listener> fn = entries_[i].fn;
            (*fn)(args...);
        }
        if (--depth_ == 0 && dirty_) {
            std::erase_if(entries_, [](const Entry& e) { return e.removed; });
            dirty_ = false;
        }
    }

private:
    struct Entry {
        uint64_t id;
        std::shared_ptr<Listener> fn;
        bool removed;
    };
    std::vector<Entry> entries_;
    uint64_t next_id_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine::ui

#include "engine/routine/Routine.h"

#include <exception>
#include <mutex>

#include "engine/log/Log.h"

namespace engine {

namespace detail {
namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are recycled
struct FreeNode {
    FreeNode* next;
};
// A routine may be created on another thread (and handed to the main thread), so the lists are locked.
std::mutex g_mu;
FreeNode* g_free[kClasses] = {};
std::size_t class_of(std::size_t size) {
    return (size + kGranule - 1) / kGranule;
}
}  // namespace

void* routine_frame_alloc(std::size_t size) {
    std::size_t c = class_of(size);
    if (c < kClasses) {
        {
            std::lock_guard lock(g_mu);
            if (FreeNode* n = g_free[c]) {
                g_free[c] = n->next;
                return n;
            }
        }
        return ::operator new(c* kGranule);
    }
    return ::operator new(size);
}

void routine_frame_free(void* p, std::size_t size) noexcept {
    if (!p) return;
    std::size_t c = class_of(size);
    if (c < kClasses) {
        auto* n = static_cast<FreeNode*>(p);
        std::lock_guard lock(g_mu);
        n->next = g_free[c];
        g_free[c] = n;
        return;
    }
    ::operator delete(p);
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        log::error("routine stopped by an unknown exception");
    }
}

bool Routine::tick(handle_type h, float scaledDt, float unscaledDt, bool firstResume) {
    if (h.done()) return true;
    auto& p = h.promise();
    if (!firstResume) {
        switch (p.wait) {
            case Wait::None:
            case Wait::NextFrame:
                break;
            case Wait::GameSeconds:
                p.remaining -= scaledDt;
                if (p.remaining > 0.0f) return false;
                break;
            case Wait::RealSeconds:
                p.remaining -= unscaledDt;
                if (p.remaining > 0.0f) return false;
                break;
            case Wait::Until:
                if (p.until && !p.until()) return false;
                break;
            case Wait::Child: {
                // A child that just started runs to its first wait in the frame it was awaited;
                // after that it advances one step a frame like any routine.
                if (p.child && !tick(p.child, scaledDt, unscaledDt, false)) return false;
                if (p.child) {
                    p.child.destroy();
                    p.child = {};
                }
                break;
            }
        }
    }
    p.wait = Wait::None;
    p.until = nullptr;
    h.resume();
    // A freshly awaited child starts at once, in the same frame as its parent's step.
    while (!h.done() && p.wait == Wait::Child && p.child) {
        if (!tick(p.child, scaledDt, unscaledDt, true)) return false;
        p.child.destroy();
        p.child = {};
        p.wait = Wait::None;
        h.resume();
    }
    return h.done();
}

}  // namespace engine

#pragma once
// Timed routines as C++20 coroutines. A routine is started by a component and stops with it:
//
//   engine::Routine Spawner::IE_Spawn() {
//       while (true) { co_await engine::wait(1.5f); Spawn(); }
//   }
//   StartCoroutine(IE_Spawn());
//
// Awaitables: wait(seconds) in scaled game time, wait_realtime(seconds) in unscaled time,
// next_frame(), wait_until(predicate), and another Routine (runs it to its end first).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
// Coroutine frames are recycled through free lists by size class, so a warm game that starts
// routines (a level banner, a pop-up) makes no heap allocation for them.
void* routine_frame_alloc(std::size_t size);
void routine_frame_free(void* p, std::size_t size) noexcept;
}  // namespace detail

class Routine {
public:
    enum class Wait : uint8_t { None, NextFrame, GameSeconds, RealSeconds, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        float remaining = 0.0f;
        std::function<bool()> until;
        std::coroutine_handle<promise_type> child;
        bool failed = false;

        static void* operator new(std::size_t size) { return detail::routine_frame_alloc(size); }
        static void operator delete(void* p, std::size_t size) noexcept {
            detail::routine_frame_free(p, size);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type() {
            if (child) child.destroy();
        }
    };
    using handle_type = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(handle_type h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    handle_type release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it as a child; the parent resumes when the child has finished.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(handle_type parent) noexcept {
        parent.promise().wait = Wait::Child;
        parent.promise().child = release();
    }
    void await_resume() const noexcept {}

    // Advances one coroutine by one frame. Returns true when it has finished.
    static bool tick(handle_type h, float scaledDt, float unscaledDt, bool firstResume);

private:
    handle_type h_;
};

namespace detail {
struct WaitAwaiter {
    Routine::Wait kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const noexcept {
        h.promise().wait = kind;
        h.promise().remaining = seconds;
    }
    void await_resume() const noexcept {}
};
struct UntilAwaiter {
    std::function<bool()> pred;
    bool await_ready() const { return pred && pred(); }
    void await_suspend(Routine::handle_type h) {
        h.promise().wait = Routine::Wait::Until;
        h.promise().until = std::move(pred);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes after `seconds` of scaled game time (never while the time scale is 0).
inline detail::WaitAwaiter wait(float seconds) {
    return {Routine::Wait::GameSeconds, seconds};
}
// Resumes after `seconds` of unscaled time (also while the game is paused).
inline detail::WaitAwaiter wait_realtime(float seconds) {
    return {Routine::Wait::RealSeconds, seconds};
}
// Resumes on the next frame.
inline detail::WaitAwaiter next_frame() {
    return {Routine::Wait::NextFrame, 0.0f};
}
// Resumes on the first frame on which `pred` answers true.
inline detail::UntilAwaiter wait_until(std::function<bool()> pred) {
    return {std::move(pred)};
}

}  // namespace engine

#pragma once
// Routines as C++20 coroutines.
//
//   eng::Task Fader::Fade() {
//       co_await eng::Wait(2.0f);          // 2 s of scaled game time
//       co_await eng::NextFrame();
//       co_await eng::NextFixedStep();     // resumes after the next fixed step's physics
//       co_await eng::Until([&] { return op->isDone; });
//   }
//   StartCoroutine(Fade());
//
// A routine belongs to the component that started it; the scheduler resumes it in its phase of the
// frame against time sampled once per frame. Ending a routine destroys its coroutine frame.
#include "engine/runtime/Coroutine.h"
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace eng {

enum class EWait { None, Seconds, RealSeconds, NextFrame, NextFixedStep, Until };

/// What a suspended routine waits for.
struct WaitState {
    EWait kind = EWait::None;
    double until = 0.0;          // game or real time, for the seconds waits
    uint64_t frame = 0;          // frame in which the wait began
    uint64_t fixedStep = 0;      // fixed-step count when the wait began
    std::function<bool()> predicate;
};

class Task {
public:
    struct promise_type {
        WaitState wait;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : mHandle(h) {}
    Task(Task&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (mHandle) mHandle.destroy();
            mHandle = std::exchange(o.mHandle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (mHandle) mHandle.destroy();
    }
    /// Hands the coroutine over (to the scheduler).
    Handle Release() { return std::exchange(mHandle, {}); }

private:
    Handle mHandle;
};

/// Identifies a running routine.
struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};

namespace detail {
/// Fills in the wait state of the routine that awaits; the scheduler records frame and step.
void BeginWait(WaitState& w, EWait kind, double seconds, std::function<bool()> pred);
}  // namespace detail

struct WaitAwaiter {
    EWait kind;
    double seconds = 0.0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) { detail::BeginWait(h.promise().wait, kind, seconds, std::move(predicate)); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time (stands still at time scale 0).
inline WaitAwaiter Wait(double seconds) { return {EWait::Seconds, seconds, {}}; }
/// Waits `seconds` of real (unscaled) time.
inline WaitAwaiter WaitRealtime(double seconds) { return {EWait::RealSeconds, seconds, {}}; }
/// Resumes in the next frame (also at time scale 0).
inline WaitAwaiter NextFrame() { return {EWait::NextFrame, 0.0, {}}; }
/// Resumes after the next fixed step (never at time scale 0).
inline WaitAwaiter NextFixedStep() { return {EWait::NextFixedStep, 0.0, {}}; }
/// Resumes in the first frame (from the next one on) in which `pred` is true.
/// Pass a named callable or a lambda that captures by reference. GCC 12 destroys a temporary
/// closure that owns its captures (a shared_ptr copied in, say) twice when it is written inside a
/// co_await expression, which frees what it holds too early; such a call is refused here.
template <class F>
WaitAwaiter Until(F&& pred) {
    static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                  "eng::Until: name the condition first (auto ready = [op] { ... }; co_await Until(ready);) "
                  "or capture by reference; a temporary lambda owning its captures is destroyed twice by GCC 12");
    return {EWait::Until, 0.0, std::function<bool()>(std::forward<F>(pred))};
}

}  // namespace eng

#pragma once
// Timed calls and routines.
//
// Timed calls are due in scaled game time and never run in the frame that scheduled them, so a
// delay of 0 runs in the next frame, even at time scale 0, while a positive delay waits for time
// to move. Calls due in one frame run in due order, ties in scheduling order.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Object.h"
#include "engine/runtime/Task.h"

namespace eng {

class Component;

class Scheduler {
public:
    /// Schedules `fn` owned by `owner` (dropped when the owner is destroyed). period <= 0: once.
    uint64_t Invoke(Object* owner, std::string name, std::function<void()> fn, double delay, double period = 0.0);
    /// Schedules the engine's own work for `owner` (a destroy after a delay). It runs and is
    /// dropped like a timed call, but it is not one of the owner's timed calls: Cancel and
    /// IsInvoking do not see it.
    uint64_t InvokeInternal(Object* owner, std::function<void()> fn, double delay);
    /// Cancels the owner's timed calls (not the engine's own work for it).
    void Cancel(Object* owner);
    void Cancel(Object* owner, const std::string& name);
    /// Drops everything scheduled for the owner, the engine's own work included (it is going away).
    void Drop(Object* owner);
    bool IsInvoking(const Object* owner) const;
    bool IsInvoking(const Object* owner, const std::string& name) const;

    /// Takes over a routine and runs it up to its first wait.
    TaskHandle Start(Component* owner, Task task);
    void Stop(TaskHandle h);
    void StopAll(const Component* owner);
    bool IsRunning(TaskHandle h) const;
    size_t RoutineCount() const { return mRoutines.size(); }
    size_t PendingCallCount() const;

    /// Runs due timed calls, then resumes routines waiting for time, a frame or a condition.
    void RunFrame();
    /// Resumes routines waiting for the fixed step that just ran.
    void RunFixedStep();
    /// Ends everything owned by objects that no longer exist.
    void Prune();
    /// Drops everything (engine shutdown).
    void Clear();

private:
    struct Call {
        uint64_t id;
        Handle owner;
        std::string name;
        std::function<void()> fn;
        double due;
        double period;
        uint64_t frame;  // frame in which it was (re)scheduled
        bool cancelled = false;
        bool internal = false;  // the engine's own: invisible to Cancel and IsInvoking
    };
    struct Routine {
        uint64_t id;
        Handle owner;
        Task::Handle coro;
        bool running = false;  // inside Resume: Stop defers destruction
        bool stopped = false;
    };
    std::vector<Call> mCalls;
    std::vector<Routine> mRoutines;
    uint64_t mNextId = 1;
    int mRunningRoutines = 0;

    void Resume(size_t index);
    void ResumeReady(bool fixedPhase);
    bool Ready(const WaitState& w, bool fixedPhase) const;
    void Sweep();
};

}  // namespace eng

/*
 * Records what a suspending routine waits for, and logs an exception that ends a routine instead
 * of passing it on to whoever resumed it.
 */
#include "engine/runtime/Task.h"

#include <exception>

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace eng {

void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("routine ended by an exception");
    }
}

namespace detail {

void BeginWait(WaitState& w, EWait kind, double seconds, std::function<bool()> pred) {
    const TimeState& t = TimeState::Get();
    w.kind = kind;
    w.frame = t.frame;
    w.fixedStep = t.fixedSteps;
    w.predicate = std::move(pred);
    // The deadline follows the clock in force: inside a fixed step at fixedTime 1.5, a 2 s wait
    // ends at 3.5.
    if (kind == EWait::Seconds) w.until = (t.inFixedStep ? t.fixedTime : t.time) + seconds;
    else if (kind == EWait::RealSeconds) w.until = t.realtime + seconds;
}

}  // namespace detail
}  // namespace eng

/*
 * Keeps two lists, timed calls and coroutines, and advances them from the frame and fixed-step
 * passes. RunFrame fires due calls first and then resumes routines whose wait is over;
 * RunFixedStep resumes just those waiting for a fixed step. Calls and routines draw ids from one
 * counter, and the passes look entries up by id because callbacks may change the lists. Cancelling
 * or stopping sets a flag; erasing comes later, for routines in Sweep, which also destroys their
 * coroutine frames. An entry whose owner handle no longer resolves is dropped instead of run.
 */
#include "engine/runtime/Scheduler.h"

#include <algorithm>

#include "engine/runtime/Component.h"
#include "engine/runtime/Time.h"

namespace eng {

// Negative delays count as zero. Storing the current frame keeps even a zero delay out of this
// frame: scheduled in frame 10 at time 2.0, it is due at 2.0 but runs in frame 11 at the earliest.
uint64_t Scheduler::Invoke(Object* owner, std::string name, std::function<void()> fn, double delay, double period) {
    const TimeState& t = TimeState::Get();
    Call c;
    c.id = mNextId++;
    c.owner = owner ? owner->GetHandle() : Handle{};
    c.name = std::move(name);
    c.fn = std::move(fn);
    c.due = t.time + std::max(0.0, delay);
    c.period = period;
    c.frame = t.frame;
    mCalls.push_back(std::move(c));
    return mCalls.back().id;
}

uint64_t Scheduler::InvokeInternal(Object* owner, std::function<void()> fn, double delay) {
    const uint64_t id = Invoke(owner, {}, std::move(fn), delay);
    // Relies on Invoke having just appended the call. The flag hides it from Cancel and
    // IsInvoking; Drop, Prune and Clear still remove it.
    mCalls.back().internal = true;
    return id;
}

void Scheduler::Cancel(Object* owner) {
    if (!owner) return;
    const Handle h = owner->GetHandle();
    // A call flagged by an earlier callback of the same frame is still skipped, although RunFrame
    // has already collected its id.
    for (Call& c : mCalls)
        if (c.owner == h && !c.internal) c.cancelled = true;
}

void Scheduler::Drop(Object* owner) {
    if (!owner) return;
    const Handle h = owner->GetHandle();
    for (Call& c : mCalls)
        if (c.owner == h) c.cancelled = true;
}

void Scheduler::Cancel(Object* owner, const std::string& name) {
    if (!owner) return;
    const Handle h = owner->GetHandle();
    for (Call& c : mCalls)
        if (c.owner == h && !c.internal && c.name == name) c.cancelled = true;
}

bool Scheduler::IsInvoking(const Object* owner) const {
    if (!owner) return false;
    const Handle h = owner->GetHandle();
    return std::any_of(mCalls.begin(), mCalls.end(), [&](const Call& c) { return !c.cancelled && !c.internal && c.owner == h; });
}

bool Scheduler::IsInvoking(const Object* owner, const std::string& name) const {
    if (!owner) return false;
    const Handle h = owner->GetHandle();
    return std::any_of(mCalls.begin(), mCalls.end(),
                       [&](const Call& c) { return !c.cancelled && !c.internal && c.owner == h && c.name == name; });
}

// Counts internal calls too, unlike IsInvoking.
size_t Scheduler::PendingCallCount() const {
    return static_cast<size_t>(std::count_if(mCalls.begin(), mCalls.end(), [](const Call& c) { return !c.cancelled; }));
}

TaskHandle Scheduler::Start(Component* owner, Task task) {
    // Release passes the coroutine to the scheduler, which must destroy it from here on.
    Task::Handle h = task.Release();
    if (!h) return {};
    Routine r;
    r.id = mNextId++;
    r.owner = owner ? owner->GetHandle() : Handle{};
    r.coro = h;
    mRoutines.push_back(r);
    // Runs synchronously up to the first wait.
    Resume(mRoutines.size() - 1);
    // The routine may already have finished and been swept; its handle then just matches nothing.
    return TaskHandle{r.id};
}

void Scheduler::Stop(TaskHandle h) {
    for (size_t i = 0; i < mRoutines.size(); ++i) {
        if (mRoutines[i].id != h.id || mRoutines[i].stopped) continue;
        mRoutines[i].stopped = true;
    }
    Sweep();
}

void Scheduler::StopAll(const Component* owner) {
    if (!owner) return;
    const Handle h = owner->GetHandle();
    bool any = false;
    for (Routine& r : mRoutines)
        if (r.owner == h && !r.stopped) {
            r.stopped = true;
            any = true;
        }
    if (any) Sweep();
}

bool Scheduler::IsRunning(TaskHandle h) const {
    return std::any_of(mRoutines.begin(), mRoutines.end(), [&](const Routine& r) { return r.id == h.id && !r.stopped; });
}

// Routines can nest when one starts another, so mRunningRoutines is a depth, not a flag: the inner
// Resume brings it from 2 to 1 and its Sweep does nothing, and the outer one reaches 0 and cleans
// up.
void Scheduler::Resume(size_t index) {
    // Copy what we need: resuming may start routines and grow the vector.
    Task::Handle coro = mRoutines[index].coro;
    const uint64_t id = mRoutines[index].id;
    mRoutines[index].running = true;
    ++mRunningRoutines;
    // Clears the previous wait, so a suspension that sets no new kind is not judged by the old
    // one.
    coro.promise().wait.kind = EWait::None;
    coro.resume();
    --mRunningRoutines;
    for (Routine& r : mRoutines)
        if (r.id == id) {
            r.running = false;
            if (coro.done()) r.stopped = true;
            break;
        }
    Sweep();
}

void Scheduler::Sweep() {
    // Frames are destroyed only when no routine is on the stack, so a routine that stops itself
    // (or whose owner is switched off inside it) is never destroyed while it runs.
    if (mRunningRoutines > 0) return;
    for (size_t i = 0; i < mRoutines.size();) {
        if (mRoutines[i].stopped && !mRoutines[i].running) {
            Task::Handle c = mRoutines[i].coro;
            // The entry goes before the frame: destructors run by destroy() may call back into the
            // scheduler, and must not find a routine that is half gone.
            mRoutines.erase(mRoutines.begin() + static_cast<long>(i));
            c.destroy();
        } else {
            ++i;
        }
    }
}

// Each kind belongs to one phase. The frame comparison makes a wait of zero seconds last until a
// later frame, and also keeps the predicate from being called before then; an empty predicate
// counts as true.
bool Scheduler::Ready(const WaitState& w, bool fixedPhase) const {
    const TimeState& t = TimeState::Get();
    switch (w.kind) {
        case EWait::NextFixedStep: return fixedPhase && t.fixedSteps > w.fixedStep;
        case EWait::None: return !fixedPhase && t.frame > w.frame;
        case EWait::NextFrame: return !fixedPhase && t.frame > w.frame;
        case EWait::Seconds: return !fixedPhase && t.frame > w.frame && t.time >= w.until;
        case EWait::RealSeconds: return !fixedPhase && t.frame > w.frame && t.realtime >= w.until;
        case EWait::Until: return !fixedPhase && t.frame > w.frame && (!w.predicate || w.predicate());
    }
    return false;
}

void Scheduler::RunFrame() {
    const TimeState& t = TimeState::Get();
    // Timed calls due this frame, in due order, ties in scheduling order. Calls scheduled while
    // these run wait for the next frame.
    std::vector<size_t> due;
    for (size_t i = 0; i < mCalls.size(); ++i) {
        const Call& c = mCalls[i];
        if (!c.cancelled && c.frame < t.frame && c.due <= t.time) due.push_back(i);
    }
    std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        if (mCalls[a].due != mCalls[b].due) return mCalls[a].due < mCalls[b].due;
        return mCalls[a].id < mCalls[b].id;
    });
    // Indexes would go stale if a callback pruned or cleared the list; ids do not.
    std::vector<uint64_t> ids;
    for (size_t i : due) ids.push_back(mCalls[i].id);
    for (uint64_t id : ids) {
        auto it = std::find_if(mCalls.begin(), mCalls.end(), [&](const Call& c) { return c.id == id; });
        if (it == mCalls.end() || it->cancelled) continue;
        if (it->owner && !Object::Resolve(it->owner)) {
            it->cancelled = true;
            continue;
        }
        std::function<void()> fn = it->fn;  // the call may schedule more and move the vector
        if (it->period > 0) {
            // Advances from the due time, not from now, to hold the rhythm. With period 0.5 and
            // due 1.0, a run at time 3.0 sets due to 1.5; the missed runs follow one per frame,
            // since the frame stamp blocks a second run in this one.
            it->due += it->period;
            it->frame = t.frame;
        } else {
            // Set before fn runs, so IsInvoking inside the callback no longer reports this call.
            it->cancelled = true;
        }
        fn();
    }
    mCalls.erase(std::remove_if(mCalls.begin(), mCalls.end(), [](const Call& c) { return c.cancelled; }), mCalls.end());

    // Routines, in start order; ones started during this pass wait for the next frame.
    ResumeReady(false);
}

void Scheduler::RunFixedStep() { ResumeReady(true); }

void Scheduler::ResumeReady(bool fixedPhase) {
    // Ids are taken first: a resumed routine may start or stop others.
    std::vector<uint64_t> rids;
    for (const Routine& r : mRoutines)
        if (!fixedPhase || r.coro.promise().wait.kind == EWait::NextFixedStep) rids.push_back(r.id);
    for (uint64_t id : rids) {
        auto it = std::find_if(mRoutines.begin(), mRoutines.end(), [&](const Routine& r) { return r.id == id; });
        if (it == mRoutines.end() || it->stopped) continue;
        if (it->owner && !Object::Resolve(it->owner)) {
            it->stopped = true;
            continue;
        }
        if (!Ready(it->coro.promise().wait, fixedPhase)) continue;
        Resume(static_cast<size_t>(it - mRoutines.begin()));
    }
    Sweep();
}

// Entries without an owner stay.
void Scheduler::Prune() {
    for (Call& c : mCalls)
        if (c.owner && !Object::Resolve(c.owner)) c.cancelled = true;
    for (Routine& r : mRoutines)
        if (r.owner && !Object::Resolve(r.owner)) r.stopped = true;
    mCalls.erase(std::remove_if(mCalls.begin(), mCalls.end(), [](const Call& c) { return c.cancelled; }), mCalls.end());
    Sweep();
}

void Scheduler::Clear() {
    mCalls.clear();
    // Routines are flagged rather than erased because Clear may be called from inside one; its
    // frame then lives until the outermost Resume sweeps.
    for (Routine& r : mRoutines) r.stopped = true;
    Sweep();
}

}  // namespace eng

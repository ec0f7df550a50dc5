/*
 * Drives coroutines by id, through a vector sorted by id, a heap of wake times and an index by
 * owner. Start runs the first step; a wait writes its wake time and frame into the promise,
 * RunStep files that in the heap, and Resume picks up what is due. Stopping only marks an entry,
 * and Sweep destroys the coroutine once no body is running, so a routine may stop itself.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/base/Log.h"

void Routine::promise_type::unhandled_exception() {
    // Rethrowing is how the active exception's type is found out. Nothing escapes into resume():
    // the coroutine goes on to its final suspend, where RunStep sees it as done.
    try {
        throw;
    } catch (const std::exception& e) {
        logging::Error(std::string("a timed routine failed and was ended: ") + e.what());
    } catch (...) {
        logging::Error("a timed routine failed and was ended");
    }
    if (scheduler) scheduler->NoteFailure();
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wakeTime = p.scheduler->now() + seconds;
    // Seconds(0) asked for on frame 10 is due by time at once, but this holds it until frame 11.
    p.wakeFrame = p.scheduler->frame() + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wakeTime = 0;
    p.wakeFrame = p.scheduler->frame() + 1;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
    entries_.clear();
    waits_.clear();
    byOwner_.clear();
    toFree_.clear();
    running_ = stopped_ = 0;
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, uint64_t i) { return e.id < i; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) const {
    return const_cast<RoutineScheduler*>(this)->Find(id);
}

RoutineHandle RoutineScheduler::Start(Routine routine, HandleId owner) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    // Must come before the first step, as the waits read the clock through this pointer.
    h.promise().scheduler = this;
    const uint64_t id = nextId_++;
    entries_.push_back({id, h, owner});
    byOwner_[KeyOf(owner)].push_back(id);
    ++running_;
    // Run the body up to its first wait now, as a caller expects.
    RunStep(id);
    Sweep();
    return {id};
}

void RoutineScheduler::MarkStopped(Entry& e) {
    if (e.stopped) return;
    e.stopped = true;
    --running_;
    ++stopped_;
    toFree_.push_back(e.id);
    auto it = byOwner_.find(KeyOf(e.owner));
    if (it != byOwner_.end()) {
        std::erase(it->second, e.id);
        if (it->second.empty()) byOwner_.erase(it);
    }
}

void RoutineScheduler::RunStep(uint64_t id) {
    // Kept as a copy, because a routine started by the body can reallocate entries_; the entry is
    // looked up again afterwards.
    Routine::Handle h = Find(id)->handle;
    ++depth_;
    h.resume();  // may start routines: entries move
    --depth_;
    Entry* e = Find(id);
    if (h.done()) {
        MarkStopped(*e);
        return;
    }
    // Waits again, unless stopped meanwhile; a wait that can never end is never looked at.
    const double when = h.promise().wakeTime;
    // Only NaN differs from itself; in the heap it would break the ordering, so such a routine
    // stays suspended until stopped.
    if (!e->stopped && !(when != when)) {
        waits_.push_back({when, id});
        std::push_heap(waits_.begin(), waits_.end(), std::greater<>{});
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (Entry* e = Find(handle.id)) MarkStopped(*e);
    Sweep();
}

void RoutineScheduler::StopOwnedBy(HandleId owner) {
    auto it = byOwner_.find(KeyOf(owner));
    if (it == byOwner_.end()) return;
    // A copy, since MarkStopped removes ids from the original and erases the map entry with the
    // last one.
    const std::vector<uint64_t> ids = it->second;
    for (uint64_t id : ids)
        if (Entry* e = Find(id)) MarkStopped(*e);
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (depth_ > 0 || toFree_.empty()) return;
    // Frees the stopped ones in start order, and squeezes them out once they are many.
    std::sort(toFree_.begin(), toFree_.end());
    for (uint64_t id : toFree_)
        if (Entry* e = Find(id); e && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    toFree_.clear();
    // With 50 entries, 20 stopped ones stay (40 < 50) and 25 are squeezed out.
    if (stopped_ < 16 || stopped_ * 2 < entries_.size()) return;
    std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
    stopped_ = 0;
}

void RoutineScheduler::Resume(double gameTime, uint64_t frame) {
    SetClock(gameTime, frame);
    // Only routines that existed before this pass, in start order; new ones already ran their
    // first step. A small tolerance keeps waits of whole frames exact on a fixed step.
    std::vector<uint64_t> due;
    std::vector<Wake> later;
    while (!waits_.empty() && gameTime + 1e-7 >= waits_.front().time) {
        std::pop_heap(waits_.begin(), waits_.end(), std::greater<>{});
        const Wake w = waits_.back();
        waits_.pop_back();
        const Entry* e = Find(w.id);
        // Stopping leaves the wake in the heap, so stale ones are dropped here.
        if (!e || e->stopped) continue;
        if (frame >= e->handle.promise().wakeFrame)
            due.push_back(w.id);
        else
            later.push_back(w);
    }
    // Put back only after the loop, which would otherwise pop the same wakes again without end.
    for (const Wake& w : later) {
        waits_.push_back(w);
        std::push_heap(waits_.begin(), waits_.end(), std::greater<>{});
    }
    std::sort(due.begin(), due.end());
    // Looked up afresh each time, because an earlier routine may have stopped a later one.
    for (uint64_t id : due)
        if (const Entry* e = Find(id); e && !e->stopped) RunStep(id);
    Sweep();
}

size_t RoutineScheduler::running() const { return running_; }

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* e = Find(handle.id);
    return e && !e->stopped;
}

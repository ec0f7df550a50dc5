/*
 * Drives coroutines from one list: Start takes over the coroutine frame and runs it to its first
 * wait, each wait writes a wake time and frame into the promise, and Resume later runs those that
 * are due. Stopping only marks an entry; Sweep destroys the marked frames once no body is running.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/base/Log.h"

void Routine::promise_type::unhandled_exception() {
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
    // At game time 10.0 in frame 600, Seconds(3) wakes no earlier than 13.0 and frame 601;
    // Seconds(0) still waits one frame.
    p.wakeTime = p.scheduler->now() + seconds;
    p.wakeFrame = p.scheduler->frame() + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    // Leaves the frame number as the only test that counts in Resume, so a stopped game clock does
    // not hold the routine back.
    p.wakeTime = 0;
    p.wakeFrame = p.scheduler->frame() + 1;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
    entries_.clear();
}

RoutineHandle RoutineScheduler::Start(Routine routine, HandleId owner) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    h.promise().scheduler = this;
    const uint64_t id = nextId_++;
    entries_.push_back({id, h, owner});
    // Run the body up to its first wait now, as a caller expects.
    RunStep(entries_.back());
    Sweep();
    return {id};
}

void RoutineScheduler::RunStep(Entry& e) {
    const uint64_t id = e.id;
    Routine::Handle h = e.handle;
    ++depth_;
    h.resume();  // may start routines: `e` may dangle after this
    --depth_;
    for (Entry& x : entries_)
        if (x.id == id && h.done()) x.stopped = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (Entry& e : entries_)
        if (e.id == handle.id) e.stopped = true;
    Sweep();
}

void RoutineScheduler::StopOwnedBy(HandleId owner) {
    for (Entry& e : entries_)
        if (e.owner == owner) e.stopped = true;
    Sweep();
}

void RoutineScheduler::Sweep() {
    // A body may stop itself, and a frame must not be destroyed while it executes, so removal
    // waits for the outermost step to return.
    if (depth_ > 0) return;
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
        if (!e.stopped) return false;
        if (e.handle) e.handle.destroy();
        return true;
    });
    entries_.erase(it, entries_.end());
}

void RoutineScheduler::Resume(double gameTime, uint64_t frame) {
    SetClock(gameTime, frame);
    // Only routines that existed before this pass; new ones already ran their first step.
    std::vector<uint64_t> due;
    for (const Entry& e : entries_) {
        if (e.stopped) continue;
        const auto& p = e.handle.promise();
        // A small tolerance keeps waits of whole frames exact on a fixed step.
        if (frame >= p.wakeFrame && gameTime + 1e-7 >= p.wakeTime) due.push_back(e.id);
    }
    // Goes by id, not by index: a step may grow entries_ or stop a routine that is due later in
    // this pass.
    for (uint64_t id : due) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id != id) continue;
            if (!entries_[i].stopped) RunStep(entries_[i]);
            break;
        }
    }
    Sweep();
}

size_t RoutineScheduler::running() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.stopped ? 0 : 1;
    return n;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const Entry& e : entries_)
        if (e.id == handle.id) return !e.stopped;
    return false;
}

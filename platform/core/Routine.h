#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"

class RoutineScheduler;

// Identifies a started routine so it can be stopped; zero is none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A timed routine: a coroutine owned by a component. Its body runs at once up to its first
// wait; the scene resumes it between frames, on scaled game time. It ends with its owner.
//
//     Routine Tree::Regrow() { co_await Seconds(3); Plant(); }
class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        double wakeTime = 0;
        uint64_t wakeFrame = 0;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// The shortest period a rule that repeats on a period from scene data may have (a wave, a
// crop, a coin burst): with 0 it would repeat every frame and fill the scene without bound.
inline constexpr float kMinRepeatPeriod = 0.1f;

// co_await Seconds(t): resume once t seconds of game time have passed (at least one frame).
struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume on the next frame, whatever the time scale.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Runs the routines of one scene.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Routine routine, HandleId owner);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(HandleId owner);
    // Resumes every routine whose wait is over.
    void Resume(double gameTime, uint64_t frame);
    void SetClock(double gameTime, uint64_t frame) {
        now_ = gameTime;
        frame_ = frame;
    }
    double now() const { return now_; }
    uint64_t frame() const { return frame_; }
    size_t running() const;
    bool IsRunning(RoutineHandle handle) const;
    void Clear();
    // Told of every routine that ended by an exception (after it is logged).
    void SetFailureHandler(std::function<void()> handler) { onFailure_ = std::move(handler); }
    void NoteFailure() {
        if (onFailure_) onFailure_();
    }

private:
    struct Entry {
        uint64_t id;
        Routine::Handle handle;
        HandleId owner;
        bool stopped = false;
    };
    struct Wake {
        double time;
        uint64_t id;
        bool operator>(const Wake& o) const { return time != o.time ? time > o.time : id > o.id; }
    };
    Entry* Find(uint64_t id);
    const Entry* Find(uint64_t id) const;
    void RunStep(uint64_t id);
    void MarkStopped(Entry& e);
    void Sweep();
    static uint64_t KeyOf(HandleId owner) { return uint64_t(owner.index) << 32 | owner.generation; }
    std::vector<Entry> entries_;  // by id, which is start order; stopped ones go at the next sweep
    std::vector<Wake> waits_;     // a heap of when the waiting routines wake, soonest first
    std::unordered_map<uint64_t, std::vector<uint64_t>> byOwner_;  // running routines of each owner
    std::vector<uint64_t> toFree_;                                 // stopped, freed at the next sweep
    size_t running_ = 0;
    size_t stopped_ = 0;  // stopped entries not yet swept out
    uint64_t nextId_ = 1;
    double now_ = 0;
    uint64_t frame_ = 0;
    int depth_ = 0;  // > 0 while a routine body runs: removal waits
    std::function<void()> onFailure_;
};

#pragma once
#include <memory>
#include <string>

#include "app/OutputFile.h"

class Engine;

// One CSV row per second of game time: the level's economy, army and threat. The last column,
// the simulation cost of the frame that wrote the row, is the only one that differs between
// two runs of one seed.
class Timeline {
public:
    // Throws std::runtime_error when the file cannot be opened.
    explicit Timeline(const std::string& path);
    // After each frame, with what that frame cost in microseconds of real time.
    void AfterFrame(Engine& engine, double costMicros);
    // Empty when the whole file was written, else why not.
    std::string Close() { return out_.Close(); }

    static const char* Header();

private:
    OutputFile out_;
    long nextSecond_ = 1;
};

// The run's events (Engine::events) as JSON lines: {"time": t, "event": kind, ...details}.
class EventLog {
public:
    // Throws std::runtime_error when the file cannot be opened.
    EventLog(const std::string& path, Engine& engine);
    // Empty when the whole file was written, else why not; events after it are dropped.
    std::string Close() { return out_->Close(); }

private:
    // Shared with the engine's listener, which may outlive this object.
    std::shared_ptr<OutputFile> out_;
};

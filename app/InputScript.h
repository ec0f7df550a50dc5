#pragma once
#include <string>
#include <vector>

#include "platform/input/Input.h"

// A script of timed input events (a JSON array in time order), fed to the input model as a
// player would have produced them:
//   [{"time": 0.5, "mouse": "down", "x": 540, "y": 400},
//    {"time": 0.6, "touch": "moved", "id": 1, "x": 600, "y": 500},
//    {"time": 1.0, "key": "w", "down": true}]
// Positions are pixels from the bottom-left corner.
class InputScript {
public:
    // Throws std::runtime_error naming the file and the event on a bad script.
    static InputScript Load(const std::string& path);
    static InputScript Parse(const std::string& text, const std::string& source);

    // Queues every event due by `gameTime` that has not been queued yet.
    void Feed(Input& input, double gameTime);
    bool finished() const { return next_ >= events_.size(); }
    double lastTime() const { return events_.empty() ? 0 : events_.back().time; }

    // One event as a script entry at `time`.
    static std::string EntryJson(const InputEvent& event, double time);

private:
    struct Timed {
        double time;
        InputEvent event;
    };
    std::vector<Timed> events_;
    size_t next_ = 0;
};

// Keeps the input a player gives, each event with the game time of the frame that takes it, and
// writes it as a script that --input plays back the same way.
class InputRecorder {
public:
    void Take(const std::vector<InputEvent>& events, double time);
    // False when the file cannot be written.
    bool Write(const std::string& path) const;
    size_t size() const { return entries_.size(); }

private:
    std::vector<std::string> entries_;
};

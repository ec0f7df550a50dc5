#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/OutputFile.h"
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
    static Timed ReadEvent(const nlohmann::json& e, size_t i, double& previous, const std::string& source);
    std::vector<Timed> events_;
    size_t next_ = 0;
};

// Keeps the input a player gives, each event with the game time of the frame that takes it, and
// writes it as a script that --input plays back the same way. The file is opened at once, so a
// path that cannot be written is told before the game starts.
class InputRecorder {
public:
    // Throws std::runtime_error when `path` cannot be written.
    explicit InputRecorder(const std::string& path);
    void Take(const std::vector<InputEvent>& events, double time);
    // Writes the script and closes the file: empty on success, else why it is not whole.
    std::string Finish();
    size_t size() const { return entries_.size(); }

private:
    OutputFile out_;
    std::vector<std::string> entries_;
};

/*
 * Turns a JSON array of timed input events into a list and plays it back, and writes live input in
 * the same form. Load and Parse send each entry through ReadEvent, which throws on the first
 * fault, so a script that Parse returns has been checked to its end. Feed then moves one position
 * forward through the list as game time grows. InputRecorder goes the other way: Take stores each
 * event as text through EntryJson, and Finish writes the texts out as one array and closes the
 * file.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/base/Numbers.h"
#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"
#include "platform/shell/SdlInput.h"

using nlohmann::json;

namespace {
// Far beyond any screen, and small enough that the stick's arithmetic stays finite.
constexpr double kMaxCoordinate = 1e6;
}  // namespace

InputScript InputScript::Load(const std::string& path) { return Parse(ReadTextFile(path), path); }

// One entry of a script, checked: its kind, its fields, its time after the one before.
InputScript::Timed InputScript::ReadEvent(const json& e, size_t i, double& previous, const std::string& source) {
    // Throws on every call, so the code after a check may rely on what was checked.
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(source + ": event " + std::to_string(i) + ": " + what);
    };
    if (!e.is_object()) fail("expected an object");
    // Each contains() counts as 0 or 1: an entry with both "key" and "touch" gives 2 and is
    // refused. Past this check exactly one kind is present, so the final else below can only be a
    // key.
    const int kinds = static_cast<int>(e.contains("mouse")) + e.contains("touch") + e.contains("key");
    if (kinds != 1) fail(kinds == 0 ? "needs one of \"mouse\", \"touch\" or \"key\"" : "has more than one of \"mouse\", \"touch\" and \"key\"");
    // A misspelt field would otherwise be dropped without a word.
    static const std::set<std::string> mouseFields{"time", "mouse", "x", "y"};
    static const std::set<std::string> touchFields{"time", "touch", "id", "x", "y"};
    static const std::set<std::string> keyFields{"time", "key", "down"};
    const auto& allowed = e.contains("mouse") ? mouseFields : e.contains("touch") ? touchFields : keyFields;
    for (const auto& field : e.items())
        if (!allowed.count(field.key()))
            fail("unknown field \"" + numbers::Shorten(field.key()) + "\" for this kind of event");

    if (!e.contains("time") || !e["time"].is_number()) fail("needs a \"time\" in seconds");
    const double t = e["time"].get<double>();
    if (std::string wrong = numbers::CheckReal(t, 0, DBL_MAX); !wrong.empty())
        fail("\"time\" must be a number >= 0: " + wrong);
    // Equal times pass, since one frame may bring several events: 0.5, 0.5, 0.6 is accepted, while
    // 0.5, 0.4 is refused.
    if (t < previous)
        fail("events must come in time order (time " + numbers::Show(t) + " comes after " + numbers::Show(previous) + ")");
    previous = t;
    auto coordinate = [&](const char* axis) {
        const json& v = e[axis];
        if (!v.is_number()) fail(std::string("needs a number \"") + axis + "\"");
        if (std::string wrong = numbers::CheckReal(v.get<double>(), -kMaxCoordinate, kMaxCoordinate); !wrong.empty())
            fail(std::string("\"") + axis + "\": " + wrong);
        return static_cast<float>(v.get<double>());
    };
    auto position = [&]() -> Vec2 {
        // Both names are looked for first because operator[] on a const json requires the key to
        // exist.
        if (!e.contains("x") || !e.contains("y")) fail("needs numbers \"x\" and \"y\"");
        return {coordinate("x"), coordinate("y")};
    };
    InputEvent ev{};
    if (e.contains("mouse")) {
        if (!e["mouse"].is_string()) fail("\"mouse\" must be \"down\", \"move\" or \"up\"");
        const std::string m = e["mouse"].get<std::string>();
        if (m == "down") ev.kind = InputEvent::Kind::MouseDown;
        else if (m == "move") ev.kind = InputEvent::Kind::MouseMove;
        else if (m == "up") ev.kind = InputEvent::Kind::MouseUp;
        else fail("\"mouse\" must be \"down\", \"move\" or \"up\", not \"" + numbers::Shorten(m) + "\"");
        ev.position = position();
    } else if (e.contains("touch")) {
        if (!e["touch"].is_string()) fail("\"touch\" must be a phase name");
        const std::string p = e["touch"].get<std::string>();
        if (p == "began") ev.kind = InputEvent::Kind::TouchBegan;
        else if (p == "moved") ev.kind = InputEvent::Kind::TouchMoved;
        else if (p == "stationary") ev.kind = InputEvent::Kind::TouchStationary;
        else if (p == "ended") ev.kind = InputEvent::Kind::TouchEnded;
        else if (p == "canceled") ev.kind = InputEvent::Kind::TouchCanceled;
        else fail("\"touch\" must be began, moved, stationary, ended or canceled, not \"" + numbers::Shorten(p) + "\"");
        // A missing id becomes a null value, which the number test refuses with the same message
        // as an id of the wrong type.
        const json& id = e.contains("id") ? e["id"] : json();
        if (!id.is_number()) fail("a touch needs an integer \"id\"");
        long long finger = 0;
        if (std::string wrong = jsontext::ReadWhole(id, INT_MIN, INT_MAX, finger); !wrong.empty())
            fail("a touch needs an integer \"id\": " + wrong);
        // ReadWhole was given the limits of int, so this cast loses nothing.
        ev.fingerId = static_cast<int>(finger);
        ev.position = position();
    } else {
        if (!e["key"].is_string() || e["key"].get<std::string>().empty()) fail("\"key\" must be a key name");
        if (!e.contains("down") || !e["down"].is_boolean()) fail("a key event needs \"down\": true or false");
        ev.kind = e["down"].get<bool>() ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        // The event keeps the name as KnownKeyName returns it, and an empty result means the name
        // is unknown.
        ev.key = KnownKeyName(e["key"].get<std::string>());
        if (ev.key.empty())
            fail("no key is named \"" + numbers::Shorten(e["key"].get<std::string>()) +
                 "\" (names as the window gives them: \"w\", \"left\", \"space\", \"return\", \"f11\", ...)");
    }
    return {t, ev};
}

InputScript InputScript::Parse(const std::string& text, const std::string& source) {
    InputScript script;
    // Events hold no objects inside: the braces count them, and the list is made once. No event
    // is written in fewer than 30 characters, which bounds a count of braces inside strings.
    const auto braces = static_cast<size_t>(std::count(text.begin(), text.end(), '{'));
    // The smaller bound wins: 3000 characters with 500 braces, most of them inside strings,
    // reserve 100 places and not 500. This only sizes the allocation, and push_back would still
    // grow the list.
    script.events_.reserve(std::min(braces, text.size() / 30));
    double previous = 0;
    // Counts entries from 0 for the messages. Like previous, it lives outside the callback because
    // it must carry over from one entry to the next.
    size_t index = 0;
    // Event by event as the text is read: a long recording never lives whole as a document.
    const json rest = jsontext::ParseStreaming(text, source, nullptr, [&](json& e) {
        script.events_.push_back(ReadEvent(e, index++, previous, source));
    });
    // The events went to the callback one by one, so the returned value serves only to tell
    // whether the outermost value was an array.
    if (!rest.is_array()) throw std::runtime_error(source + ": expected an array of events");
    return script;
}

// next_ only moves forward, so an event is queued once, and several due in the same call go in
// script order. The slack of 1e-9 lets an event at 0.1 through when added-up frame times have only
// reached 0.0999999999.
void InputScript::Feed(Input& input, double gameTime) {
    while (next_ < events_.size() && events_[next_].time <= gameTime + 1e-9) input.Queue(events_[next_++].event);
}

// The counterpart of ReadEvent, which refuses unknown fields and words: a field or kind added here
// must be added there too, or recordings stop loading.
std::string InputScript::EntryJson(const InputEvent& e, double time) {
    json j;
    j["time"] = time;
    auto at = [&] {
        j["x"] = e.position.x;
        j["y"] = e.position.y;
    };
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::MouseDown: j["mouse"] = "down"; at(); break;
        case K::MouseMove: j["mouse"] = "move"; at(); break;
        case K::MouseUp: j["mouse"] = "up"; at(); break;
        case K::TouchBegan: j["touch"] = "began"; break;
        case K::TouchMoved: j["touch"] = "moved"; break;
        case K::TouchStationary: j["touch"] = "stationary"; break;
        case K::TouchEnded: j["touch"] = "ended"; break;
        case K::TouchCanceled: j["touch"] = "canceled"; break;
        case K::KeyDown:
        case K::KeyUp:
            j["key"] = e.key;
            j["down"] = e.kind == K::KeyDown;
            break;
    }
    // The touch phases differ only in their word, so the finger and position they share are added
    // once, after the switch.
    if (j.contains("touch")) {
        j["id"] = e.fingerId;
        at();
    }
    return j.dump();
}

// The events of one call all get the same time, which ReadEvent accepts. From call to call the
// time must not go down, or the finished script would be refused when loaded.
void InputRecorder::Take(const std::vector<InputEvent>& events, double time) {
    for (const InputEvent& e : events) entries_.push_back(InputScript::EntryJson(e, time));
}

InputRecorder::InputRecorder(const std::string& path) : out_(path) {}

std::string InputRecorder::Finish() {
    out_.Write("[");
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The separator goes before an entry, so no comma follows the last one. With no entries
        // the file holds just the two brackets, still a valid empty script.
        out_.Write(i ? ",\n " : "\n ");
        out_.Write(entries_[i]);
    }
    out_.Write("\n]\n");
    // OutputFile keeps the first write error until it is closed, so the writes above need no
    // checks of their own.
    return out_.Close();
}

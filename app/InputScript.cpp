#include "app/InputScript.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"

using nlohmann::json;

InputScript InputScript::Load(const std::string& path) {
    std::string text;
    try {
        text = ReadTextFile(path);
    } catch (const AssetError& e) {
        throw std::runtime_error(e.what());
    }
    return Parse(text, path);
}

InputScript InputScript::Parse(const std::string& text, const std::string& source) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(source + ": not valid JSON (" + e.what() + ")");
    }
    if (!doc.is_array()) throw std::runtime_error(source + ": expected an array of events");
    InputScript script;
    double previous = 0;
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& e = doc[i];
        auto fail = [&](const std::string& what) {
            throw std::runtime_error(source + ": event " + std::to_string(i) + ": " + what);
        };
        if (!e.is_object()) fail("expected an object");
        if (!e.contains("time") || !e["time"].is_number()) fail("needs a \"time\" in seconds");
        const double t = e["time"].get<double>();
        if (!std::isfinite(t) || t < 0) fail("\"time\" must be a number >= 0");
        if (t < previous) fail("events must come in time order");
        previous = t;
        auto position = [&]() -> Vec2 {
            if (!e.contains("x") || !e.contains("y") || !e["x"].is_number() || !e["y"].is_number())
                fail("needs numbers \"x\" and \"y\"");
            return {e["x"].get<float>(), e["y"].get<float>()};
        };
        InputEvent ev{};
        if (e.contains("mouse")) {
            if (!e["mouse"].is_string()) fail("\"mouse\" must be \"down\", \"move\" or \"up\"");
            const std::string m = e["mouse"].get<std::string>();
            if (m == "down") ev.kind = InputEvent::Kind::MouseDown;
            else if (m == "move") ev.kind = InputEvent::Kind::MouseMove;
            else if (m == "up") ev.kind = InputEvent::Kind::MouseUp;
            else fail("\"mouse\" must be \"down\", \"move\" or \"up\", not \"" + m + "\"");
            ev.position = position();
        } else if (e.contains("touch")) {
            if (!e["touch"].is_string()) fail("\"touch\" must be a phase name");
            const std::string p = e["touch"].get<std::string>();
            if (p == "began") ev.kind = InputEvent::Kind::TouchBegan;
            else if (p == "moved") ev.kind = InputEvent::Kind::TouchMoved;
            else if (p == "stationary") ev.kind = InputEvent::Kind::TouchStationary;
            else if (p == "ended") ev.kind = InputEvent::Kind::TouchEnded;
            else if (p == "canceled") ev.kind = InputEvent::Kind::TouchCanceled;
            else fail("\"touch\" must be began, moved, stationary, ended or canceled, not \"" + p + "\"");
            if (!e.contains("id") || !e["id"].is_number_integer()) fail("a touch needs an integer \"id\"");
            ev.fingerId = e["id"].get<int>();
            ev.position = position();
        } else if (e.contains("key")) {
            if (!e["key"].is_string() || e["key"].get<std::string>().empty()) fail("\"key\" must be a key name");
            if (!e.contains("down") || !e["down"].is_boolean()) fail("a key event needs \"down\": true or false");
            ev.kind = e["down"].get<bool>() ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            ev.key = e["key"].get<std::string>();
        } else {
            fail("needs one of \"mouse\", \"touch\" or \"key\"");
        }
        script.events_.push_back({t, ev});
    }
    return script;
}

void InputScript::Feed(Input& input, double gameTime) {
    while (next_ < events_.size() && events_[next_].time <= gameTime + 1e-9) input.Queue(events_[next_++].event);
}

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
    if (j.contains("touch")) {
        j["id"] = e.fingerId;
        at();
    }
    return j.dump();
}

void InputRecorder::Take(const std::vector<InputEvent>& events, double time) {
    for (const InputEvent& e : events) entries_.push_back(InputScript::EntryJson(e, time));
}

bool InputRecorder::Write(const std::string& path) const {
    std::ofstream out(path);
    if (!out) return false;
    out << "[";
    for (size_t i = 0; i < entries_.size(); ++i) out << (i ? ",\n " : "\n ") << entries_[i];
    out << "\n]\n";
    return static_cast<bool>(out);
}

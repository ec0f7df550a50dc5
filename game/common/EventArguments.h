#pragma once
#include <string>
#include <vector>

#include "platform/base/Math.h"

class Scene;
class SceneObject;

// The argument of an operation named in scene data (a button's `argument`): values separated
// by commas. A number is decimal, a vector is three numbers separated by spaces, a flag is
// "true" or "false", and a scene object is named by its path ("Canvas/Hud/Coins").
//
//     {"target": "Managers/Game", "action": "AnimRotate", "argument": "Props/Mill, 2, 0 360 0, true"}
class EventArguments {
public:
    explicit EventArguments(const std::string& text);

    size_t size() const { return values_.size(); }
    // Value i as written; empty when missing.
    const std::string& Text(size_t i) const;
    // Each reads value i; false when it is missing or does not read as asked.
    bool Number(size_t i, float& out) const;
    bool Whole(size_t i, int& out) const;
    bool Vector(size_t i, Vec3& out) const;
    bool Flag(size_t i, bool& out) const;
    SceneObject* Object(size_t i, const Scene& scene) const;
    // The values from i on, as written: an argument handed on to another operation.
    std::string From(size_t i) const;

private:
    std::vector<std::string> values_;
    std::vector<size_t> starts_;  // where each value begins in text_
    std::string text_;
};

// Runs `action` with `argument` on the components of `target`, in order, until one takes it,
// as a button does. False when none takes it.
bool InvokeOn(SceneObject& target, const std::string& action, const std::string& argument);

// Says that a known action could not run with the argument it was given.
void WarnBadArgument(const std::string& owner, const std::string& action, const std::string& argument,
                     const char* expected);

#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Assets;
class Scene;

// A --set the program cannot carry out: an unknown component or field, a bad value, a path
// with no such object. The message names it.
class OverrideError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Scene values given on the command line, "Component.field=value" for every object carrying
// the component or "path:Component.field=value" for one object. A value is JSON (30, true,
// [5, 10], "text"), or else taken as a plain string; "field.inner" reaches into a record.
// They are read with the same checks as a scene file and applied after a scene is built,
// before its creation steps.
class Overrides {
public:
    // Throws OverrideError on a malformed entry, an unknown component or field, a reference
    // field, or a value that the field refuses.
    Overrides(const std::vector<std::string>& entries, Assets& assets);

    // Sets the values on every object of `scene` they name; throws OverrideError when a value
    // cannot be set.
    void Apply(Scene& scene) const;
    // Once the level is loaded: throws OverrideError naming the first entry that found no
    // object (a path with no object, or no object carrying the component) in any scene so far.
    void CheckEachApplied(const Scene& scene) const;
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        std::string text;  // as given, for messages
        std::string path;  // empty: every object carrying the component
        std::string component;
        nlohmann::json fields;  // {"field": value} or nested records
    };
    std::vector<Entry> entries_;
    mutable std::vector<bool> applied_;
    Assets& assets_;
};

#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class FieldVisitor;

// What a component (or a record) declares in its Fields(): every field with its type, its
// default, its bounds and its old names, read off the declaration itself. The scene reader's
// unknown-key warnings, --set, `basedefence --schema` and the level's generators all check
// against this one list.
namespace schema {

struct Field {
    std::string name;  // empty for a list's element
    // bool, int, float, string, vec2, vec3, color, quat, reference, asset, list or record
    std::string type;
    nlohmann::json defaultValue;  // as a dump writes it
    std::optional<double> min, max;  // Range: a value outside is refused
    std::optional<double> atLeast;   // AtLeast: a value below is raised to it, with a warning
    std::string refersTo;            // a reference: the type it points at; an asset: its kind
    std::vector<std::string> aliases;
    std::vector<Field> fields;  // a record: its own fields; a list: one entry, its element

    bool isReference() const { return type == "reference"; }
    // A reference here or anywhere inside.
    bool holdsReferences() const;
    const Field* element() const { return type == "list" && !fields.empty() ? &fields[0] : nullptr; }
    nlohmann::ordered_json ToJson() const;
};
using Fields = std::vector<Field>;

// The field called `name` (or once called so), null when there is none.
const Field* Find(const Fields& fields, std::string_view name);
// The known name nearest to `name` (a few edits away, case aside), empty when none is near.
std::string Nearest(const std::vector<std::string>& known, std::string_view name);
std::string NearestField(const Fields& fields, std::string_view name);

// The fields that `visit` declares, visiting a throwaway instance (lists get one element to
// show their element's type).
Fields Collect(const std::function<void(FieldVisitor&)>& visit);
// Those of a registered component type, read once; null when the type is unknown.
const Fields* Of(const std::string& type);
bool HoldsReferences(const std::string& type);

// Every registered component with its fields, and the named physics layers:
//   {"components": {"Spawner": {"fields": [{"name", "type", "default", ...}]}}, "layers": {...}}
nlohmann::ordered_json All();

}  // namespace schema

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Schema.h"

class Scene;
class SceneObject;
class Transform;
class Assets;
class Blueprint;
class Engine;
class Component;
class FieldVisitor;

// Scene files, templates and state dumps share one shape:
//   {"time": t, "frame": n, "objects": [ {"path", "name", "tag", "layer", "active", "position",
//    "eulerAngles", "localScale", "components": [ {"type", "fields": {...}} ]} ]}
// Objects come parent first. A file may give local values ("localPosition", "localEulerAngles"
// or "localRotation", "activeSelf") where a hierarchy needs them; they win over world values.
namespace scenefile {

// Builds the objects of `doc` into `scene` (under `parent` when given) and returns the roots.
// References resolve inside the document. Throws AssetError naming `file`, the object path and
// the field on any fault; nothing is left half-built in the scene then. A key that no field or
// object setting has is a warning naming it, with the nearest known name.
std::vector<SceneObject*> Build(Scene& scene, const nlohmann::json& doc, const std::string& file,
                                Transform* parent = nullptr);

// Builds the scene file at `path` into `scene` as Build does, reading its objects one by one
// as the text is parsed: the file never lives whole as a document.
void BuildFile(Scene& scene, const std::string& path);
// The same for JSON text that `source` names in messages.
void BuildText(Scene& scene, std::string_view text, const std::string& source);

// Reads a template's document once into what every copy replays: builds it into a scratch
// scene (which checks it in full, throwing as Build does) and records the result. `rootCount`
// gets the number of root objects.
std::shared_ptr<const Blueprint> MakeBlueprint(Engine& engine, const nlohmann::json& doc, const std::string& file,
                                               size_t* rootCount = nullptr);

// The state of every live object and component.
nlohmann::json Dump(const Scene& scene);
// What a dump wrote of each object, kept for the next dump of the same scene: an object whose
// state is the same, bit for bit, as last time is written from here instead of being formatted
// again (from one keep of a level to the next most of it stands still).
class DumpCache {
public:
    // Objects taken from here / formatted anew, in the last dump.
    size_t reused() const { return reused_; }
    size_t formatted() const { return formatted_; }

private:
    friend void DumpText(const Scene&, std::string&, DumpCache*);
    struct Entry {
        std::string state;  // every value the text is made of, as raw bytes
        std::string text;
        uint64_t dump = 0;  // the last dump that wrote the object
    };
    std::unordered_map<const SceneObject*, Entry> entries_;
    uint64_t dumps_ = 0;
    size_t reused_ = 0, formatted_ = 0;
};

// The same as JSON text, appended to `out` (a buffer kept between calls keeps its room), made
// without building the document; with `cache`, what has not changed since its last dump is
// copied rather than formatted.
void DumpText(const Scene& scene, std::string& out, DumpCache* cache = nullptr);

nlohmann::json ParseFile(const std::string& path);  // throws AssetError with line and column

// Reads the fields of a plain record (a data asset) from a JSON object. Throws AssetError
// naming `file` and the field; warns of keys that `declared` (else what `visit` declares) lacks.
void ReadRecord(const nlohmann::json& fields, const std::string& file, Assets& assets,
                const std::function<void(FieldVisitor&)>& visit, const schema::Fields* declared = nullptr);
// Reads `value` into the field `field` of a live component with the checks and errors of a
// scene file (a reference is an object path in the component's scene); `source` stands for the
// file in messages. Throws AssetError, also for a field the component does not have.
void ReadField(Component& component, const std::string& field, const nlohmann::json& value,
               const std::string& source);
nlohmann::json WriteRecord(const std::function<void(FieldVisitor&)>& visit);
}  // namespace scenefile

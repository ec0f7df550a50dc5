#include "platform/core/SceneFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <map>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/core/Assets.h"
#include "platform/core/Blueprint.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"

using nlohmann::json;

namespace scenefile {
namespace {

// Floats go out in their shortest exact form, so a dump reads back to the same bits. A dump
// always reads back: a value that is not finite (made by arithmetic the reader never saw) is
// written as the nearest finite one, with a line naming it.
using Where = std::function<std::string()>;  // named only when there is something to say

json FloatJson(float f, const Where& where = {}) {
    if (!std::isfinite(f)) {
        logging::Error("dump: " + (where ? where() : std::string("a value")) + " is " + numbers::Show(f) +
                       "; written as " + (std::isnan(f) ? "0" : "the largest float of its sign"));
        f = std::isnan(f) ? 0.0f : std::copysign(std::numeric_limits<float>::max(), f);
    }
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return json(std::strtod(std::string(buf, res.ptr).c_str(), nullptr));
}

json VecJson(std::initializer_list<float> xs, const Where& where = {}) {
    json a = json::array();
    for (float x : xs) a.push_back(FloatJson(x, where));
    return a;
}

std::string Describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array of " + std::to_string(v.size());
        default: return "an object";
    }
}

// Where a load is, for error messages.
struct Context {
    std::string file;
    std::string object;
    std::string component;
    std::vector<std::string> fields;

    std::string Where() const {
        std::string msg = file;
        if (!object.empty()) msg += ": object '" + object + "'";
        if (!component.empty()) msg += ": component " + component;
        if (!fields.empty()) {
            std::string f;
            for (const std::string& s : fields) f += (f.empty() || s.front() == '[' ? "" : ".") + s;
            msg += ": field '" + f + "'";
        }
        return msg;
    }
    [[noreturn]] void Fail(const std::string& what) const { throw AssetError(Where() + ": " + what); }
    void Warn(const std::string& what) const { logging::Warning(Where() + ": " + what); }
};

// Every number of a file is read here: floats finite and inside the range of a float (a
// larger one would become infinity, which a dump cannot write back).
float ReadFloat(const json& v, Context& ctx) {
    if (!v.is_number()) ctx.Fail("expected a number, got " + Describe(v));
    const std::string wrong = numbers::CheckReal(v.get<double>());
    if (!wrong.empty()) ctx.Fail(wrong);
    return static_cast<float>(v.get<double>());
}

// Whole numbers inside [lo, hi]; 3.0 counts as whole, 3.5 and 3e9 for an int do not.
long long ReadWhole(const json& v, Context& ctx, long long lo, long long hi) {
    if (!v.is_number()) ctx.Fail("expected an integer, got " + Describe(v));
    long long out = 0;
    if (std::string wrong = jsontext::ReadWhole(v, lo, hi, out); !wrong.empty()) ctx.Fail(wrong);
    return out;
}

template <size_t N>
std::array<float, N> ReadFloats(const json& v, Context& ctx) {
    if (!v.is_array() || v.size() != N) ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + Describe(v));
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = ReadFloat(v[i], ctx);
    return out;
}

// A rotation written x, y, z, w; one of length 0 points nowhere and would normalise to NaN.
// A usual length is left to the transform to normalise, so a dump reads back to its own bits.
Quat ReadRotation(const json& v, Context& ctx) {
    const auto a = ReadFloats<4>(v, ctx);
    double len = 0;
    for (float x : a) len += static_cast<double>(x) * x;
    len = std::sqrt(len);
    if (!(len > 1e-30)) ctx.Fail("a rotation needs a length above 0");
    if (len > 1e-3 && len < 1e3) return Quat(a[3], a[0], a[1], a[2]);
    return Quat(static_cast<float>(a[3] / len), static_cast<float>(a[0] / len), static_cast<float>(a[1] / len),
                static_cast<float>(a[2] / len));
}

// Resolves reference paths written in a document to the objects built from it.
struct PathMap {
    std::map<std::string, SceneObject*> byPath;
    const Scene* scene = nullptr;  // a single value read into a live scene resolves there
    SceneObject* Find(const std::string& p) const {
        if (scene) return scene->FindByPath(p);
        auto it = byPath.find(p);
        return it == byPath.end() ? nullptr : it->second;
    }
};

// Reads fields from JSON. Pass one reads values and checks reference syntax; pass two (refsOnly)
// fills references once every object of the document exists.
class JsonReader final : public FieldVisitor {
public:
    JsonReader(const json& value, Context& ctx, Assets& assets, const PathMap* paths, bool isValue = false)
        : value_(value), ctx_(ctx), assets_(assets), paths_(paths), isValue_(isValue) {}

    void Field(const char* name, bool& v) override {
        if (const json* j = Get(name); j && !paths_) {
            Scope s(ctx_, name);
            if (!j->is_boolean()) ctx_.Fail("expected true or false, got " + Describe(*j));
            v = j->get<bool>();
        }
    }
    void Field(const char* name, int& v) override {
        if (const json* j = Get(name); j && !paths_) {
            Scope s(ctx_, name);
            v = static_cast<int>(ReadWhole(*j, ctx_, INT_MIN, INT_MAX));
        }
    }
    void Field(const char* name, float& v) override {
        if (const json* j = Get(name); j && !paths_) {
            Scope s(ctx_, name);
            v = ReadFloat(*j, ctx_);
        }
    }
    void Field(const char* name, std::string& v) override {
        if (const json* j = Get(name); j && !paths_) {
            Scope s(ctx_, name);
            if (!j->is_string()) ctx_.Fail("expected a string, got " + Describe(*j));
            v = j->get<std::string>();
        }
    }
    void Field(const char* name, Vec2& v) override {
        if (const json* j = Get(name); j && !paths_) {
            Scope s(ctx_, name);
            auto a = ReadFloats<2>(*j, ctx_);
            v = {a[0], a[1]};
        }
    }
    void Field(const char* name, Vec3& v) override {
        if (const json* j = Get(name); j && !paths_) {
            Scope s(ctx_, name);
            auto a = ReadFloats<3>(*j, ctx_);
            v = {a[0], a[1], a[2]};
        }
    }
    void Field(const char* name, Color& v) override {
        if (const json* j = Get(name); j && !paths_) {
            Scope s(ctx_, name);
            if (j->is_array() && j->size() == 3) {
                auto a = ReadFloats<3>(*j, ctx_);
                v = {a[0], a[1], a[2], 1};
            } else {
                auto a = ReadFloats<4>(*j, ctx_);
                v = {a[0], a[1], a[2], a[3]};
            }
        }
    }
    void Field(const char* name, Quat& v) override {
        if (const json* j = Get(name); j && !paths_) {
            Scope s(ctx_, name);
            v = glm::normalize(ReadRotation(*j, ctx_));
        }
    }
    void FieldRef(const char* name, HandleId& id, const RefKind& kind) override {
        const json* j = Get(name);
        if (!j) return;
        Scope s(ctx_, name);
        if (j->is_null()) {
            id = {};
            return;
        }
        if (!j->is_string()) ctx_.Fail("expected an object path or null, got " + Describe(*j));
        if (!paths_) return;
        const std::string p = j->get<std::string>();
        SceneObject* target = paths_->Find(p);
        if (!target) ctx_.Fail("refers to '" + p + "', which is not an object of this file");
        Entity* e = kind.fromObject(*target);
        if (!e) ctx_.Fail("refers to '" + p + "', which has no component of the expected type");
        id = e->handleId();
    }
    void FieldAsset(const char* name, AssetSlot& slot) override {
        const json* j = Get(name);
        if (!j || paths_) return;
        Scope s(ctx_, name);
        if (j->is_null()) {
            slot.name.clear();
            slot.asset.reset();
            return;
        }
        if (!j->is_string()) ctx_.Fail(std::string("expected the name of a ") + slot.kind() + ", got " + Describe(*j));
        const std::string n = j->get<std::string>();
        try {
            slot.asset = assets_.Load(slot.kind(), n);
            slot.name = n;
        } catch (const AssetError& e) {
            ctx_.Fail(e.what());
        }
    }
    void FieldList(const char* name, ListAccess& list) override {
        const json* j = Get(name);
        if (!j) return;
        Scope s(ctx_, name);
        if (!j->is_array()) ctx_.Fail("expected an array, got " + Describe(*j));
        if (!paths_) list.resize(j->size());
        if (list.size() != j->size()) return;
        for (size_t i = 0; i < j->size(); ++i) {
            Scope e(ctx_, "[" + std::to_string(i) + "]");
            JsonReader element((*j)[i], ctx_, assets_, paths_, true);
            list.VisitElement(i, element);
        }
    }
    void FieldObject(const char* name, const std::function<void(FieldVisitor&)>& inner) override {
        const json* j = Get(name);
        if (!j) return;
        Scope s(ctx_, name);
        if (!j->is_object()) ctx_.Fail("expected an object, got " + Describe(*j));
        JsonReader nested(*j, ctx_, assets_, paths_);
        inner(nested);
    }
    // Fields of the value that the visit asked for.
    int matched() const { return matched_; }

    void Range(const char* name, int& v, int lo, int hi) override {
        if (paths_ || !Get(name) || (v >= lo && v <= hi)) return;
        Scope s(ctx_, name);
        ctx_.Fail(numbers::CheckWhole(static_cast<long long>(v), lo, hi));
    }
    void Range(const char* name, float& v, float lo, float hi) override {
        if (paths_ || !Get(name) || (v >= lo && v <= hi)) return;
        Scope s(ctx_, name);
        ctx_.Fail(numbers::Show(v) + " is out of range (" + numbers::Show(lo) + " to " + numbers::Show(hi) + ")");
    }
    void AtLeast(const char* name, float& v, float lo) override {
        if (paths_ || v >= lo) return;
        Scope s(ctx_, name);
        ctx_.Warn(numbers::Show(v) + " is below " + numbers::Show(lo) + "; " + numbers::Show(lo) + " is used");
        v = lo;
    }

private:
    struct Scope {
        Scope(Context& c, std::string n) : ctx(c), pushed(!n.empty()) {
            if (pushed) ctx.fields.push_back(std::move(n));
        }
        ~Scope() {
            if (pushed) ctx.fields.pop_back();
        }
        Context& ctx;
        bool pushed;
    };
    const json* Get(const char* name) {
        if (isValue_ && name[0] == '\0') return &value_;
        if (!value_.is_object()) return nullptr;
        auto it = value_.find(name);
        if (it == value_.end()) return nullptr;
        ++matched_;
        return &*it;
    }
    const json& value_;
    Context& ctx_;
    Assets& assets_;
    const PathMap* paths_;
    bool isValue_;
    int matched_ = 0;
};

// Writes fields to JSON: references as the target's path, assets by name.
class JsonWriter final : public FieldVisitor {
public:
    // `where` names the component in messages, `path` the field that holds these values.
    explicit JsonWriter(json& out, std::string where = {}, std::string path = {}, bool isValue = false)
        : out_(out), where_(std::move(where)), path_(std::move(path)), isValue_(isValue) {}
    void Field(const char* n, bool& v) override { Put(n, v); }
    void Field(const char* n, int& v) override { Put(n, v); }
    void Field(const char* n, float& v) override { Put(n, FloatJson(v, Named(n))); }
    void Field(const char* n, std::string& v) override { Put(n, v); }
    void Field(const char* n, Vec2& v) override { Put(n, VecJson({v.x, v.y}, Named(n))); }
    void Field(const char* n, Vec3& v) override { Put(n, VecJson({v.x, v.y, v.z}, Named(n))); }
    void Field(const char* n, Color& v) override { Put(n, VecJson({v.r, v.g, v.b, v.a}, Named(n))); }
    void Field(const char* n, Quat& v) override { Put(n, VecJson({v.x, v.y, v.z, v.w}, Named(n))); }
    void FieldRef(const char* n, HandleId& id, const RefKind& kind) override {
        SceneObject* o = kind.toObject(Entity::Resolve(id));
        Put(n, o && !o->destroyPending() ? json(o->path()) : json(nullptr));
    }
    void FieldAsset(const char* n, AssetSlot& slot) override {
        Put(n, slot.asset && !slot.name.empty() ? json(slot.name) : json(nullptr));
    }
    void FieldList(const char* n, ListAccess& list) override {
        json arr = json::array();
        for (size_t i = 0; i < list.size(); ++i) {
            json element;
            JsonWriter w(element, where_, Path(n) + "[" + std::to_string(i) + "]", true);
            list.VisitElement(i, w);
            arr.push_back(std::move(element));
        }
        Put(n, std::move(arr));
    }
    void FieldObject(const char* n, const std::function<void(FieldVisitor&)>& inner) override {
        json obj = json::object();
        JsonWriter w(obj, where_, Path(n));
        inner(w);
        Put(n, std::move(obj));
    }

private:
    void Put(const char* name, json v) {
        if (isValue_ && name[0] == '\0')
            out_ = std::move(v);
        else
            out_[name] = std::move(v);
    }
    std::string Path(const char* n) const {
        if (n[0] == '\0') return path_;
        return path_.empty() ? std::string(n) : path_ + "." + n;
    }
    Where Named(const char* n) const {
        return [this, n] { return where_ + ": field '" + Path(n) + "'"; };
    }
    json& out_;
    std::string where_, path_;
    bool isValue_;
};

std::string StripIndex(const std::string& segment) {
    auto hash = segment.rfind('#');
    return hash == std::string::npos ? segment : segment.substr(0, hash);
}

}  // namespace

json ParseFile(const std::string& path) { return jsontext::ParseFile(path); }

namespace {

// Builds the objects of `doc`; with `record`, also notes how each was made, for a blueprint.
std::vector<SceneObject*> BuildObjects(Scene& scene, const json& doc, const std::string& file, Transform* parent,
                                       Blueprint* record) {
    Context ctx{file, {}, {}, {}};
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        ctx.Fail("expected an object with an \"objects\" array");
    Assets& assets = scene.engine().assets();
    ComponentRegistry& registry = ComponentRegistry::Instance();

    PathMap paths;
    std::vector<SceneObject*> created, roots;
    std::vector<std::pair<Component*, const json*>> withFields;
    scene.BeginBatch();
    try {
        const watched::Filling fresh;  // until the batch ends and their creation steps run
        for (const json& o : doc["objects"]) {
            ctx.object.clear();
            ctx.component.clear();
            if (!o.is_object()) ctx.Fail("every entry of \"objects\" must be an object, got " + Describe(o));
            if (!o.contains("path") || !o["path"].is_string() || o["path"].get<std::string>().empty())
                ctx.Fail("an object has no \"path\"");
            const std::string path = o["path"].get<std::string>();
            ctx.object = path;
            if (paths.Find(path)) ctx.Fail("two objects have this path");
            const auto slash = path.rfind('/');
            Transform* p = parent;
            std::string name = StripIndex(slash == std::string::npos ? path : path.substr(slash + 1));
            if (slash != std::string::npos) {
                SceneObject* po = paths.Find(path.substr(0, slash));
                if (!po) ctx.Fail("its parent '" + path.substr(0, slash) + "' is not listed before it");
                p = &po->transform();
            }
            if (o.contains("name")) {
                if (!o["name"].is_string()) ctx.Fail("\"name\" must be a string");
                name = o["name"].get<std::string>();
            }
            // Paths are names joined by '/': an empty name or one holding '/' has no path that
            // reads back.
            if (name.empty()) ctx.Fail("the object has an empty name");
            if (name.find('/') != std::string::npos) ctx.Fail("a name cannot hold '/'");
            SceneObject& obj = scene.CreateObject(name, p);
            Blueprint::ObjectRecord* rec = nullptr;
            if (record) {
                rec = &record->objects.emplace_back();
                rec->path = path;
                rec->name = name;
                if (slash != std::string::npos) {
                    const SceneObject* po = paths.Find(path.substr(0, slash));
                    rec->parent = static_cast<int>(std::find(created.begin(), created.end(), po) - created.begin());
                }
            }
            created.push_back(&obj);
            paths.byPath[path] = &obj;
            if (slash == std::string::npos) roots.push_back(&obj);

            if (o.contains("tag")) {
                if (!o["tag"].is_string()) ctx.Fail("\"tag\" must be a string");
                obj.SetTag(o["tag"].get<std::string>());
                if (rec) {
                    rec->hasTag = true;
                    rec->tag = obj.tag();
                }
            }
            if (o.contains("layer")) {
                ctx.fields = {"layer"};
                const int layer = static_cast<int>(ReadWhole(o["layer"], ctx, 0, 31));
                ctx.fields.clear();
                obj.SetLayer(layer);
                if (rec) rec->layer = obj.layer();
            }
            const char* activeKey = o.contains("activeSelf") ? "activeSelf" : "active";
            if (o.contains(activeKey)) {
                if (!o[activeKey].is_boolean()) ctx.Fail(std::string("\"") + activeKey + "\" must be true or false");
                obj.SetActive(o[activeKey].get<bool>());
                if (rec) rec->active = obj.activeSelf() ? 1 : 0;
            }
            Transform& t = obj.transform();
            Blueprint::Pose pose;
            auto vec3 = [&](const char* key) {
                ctx.fields = {key};
                auto a = ReadFloats<3>(o[key], ctx);
                ctx.fields.clear();
                return Vec3(a[0], a[1], a[2]);
            };
            using Space = Blueprint::Pose::Space;
            if (o.contains("localPosition")) {
                pose.position = Space::Local;
                pose.positionValue = vec3("localPosition");
                t.SetLocalPosition(pose.positionValue);
            } else if (o.contains("position")) {
                pose.position = Space::World;
                pose.positionValue = vec3("position");
                t.SetPosition(pose.positionValue);
            }
            if (o.contains("localRotation")) {
                ctx.fields = {"localRotation"};
                const Quat q = ReadRotation(o["localRotation"], ctx);
                ctx.fields.clear();
                pose.rotation = Space::Local;
                pose.rotationValue = q;
                t.SetLocalRotation(pose.rotationValue);
            } else if (o.contains("localEulerAngles")) {
                pose.rotation = Space::Local;
                pose.rotationValue = math::FromEuler(vec3("localEulerAngles"));
                t.SetLocalRotation(pose.rotationValue);
            } else if (o.contains("eulerAngles")) {
                pose.rotation = Space::World;
                pose.rotationValue = math::FromEuler(vec3("eulerAngles"));
                t.SetRotation(pose.rotationValue);
            }
            if (o.contains("localScale")) {
                pose.hasScale = true;
                pose.scale = vec3("localScale");
                t.SetLocalScale(pose.scale);
            }
            if (rec) rec->pose = pose;

            if (o.contains("components")) {
                const json& comps = o["components"];
                if (!comps.is_array()) ctx.Fail("\"components\" must be an array");
                for (const json& c : comps) {
                    ctx.component.clear();
                    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                        ctx.Fail("every component needs a \"type\"");
                    const std::string type = c["type"].get<std::string>();
                    ctx.component = type;
                    if (type == "Transform") continue;
                    const ComponentRegistry::Factory* make = registry.FactoryFor(type);
                    if (!make) ctx.Fail("unknown component type");
                    std::unique_ptr<Component> comp = (*make)();
                    Component* raw = comp.get();
                    Blueprint::ComponentRecord* crec = nullptr;
                    if (rec) {
                        crec = &rec->components.emplace_back();
                        crec->type = type;
                        crec->make = make;
                    }
                    if (c.contains("fields")) {
                        if (!c["fields"].is_object()) ctx.Fail("\"fields\" must be an object");
                        JsonReader reader(c["fields"], ctx, assets, nullptr);
                        raw->Fields(reader);
                        withFields.emplace_back(raw, &c["fields"]);
                    } else {
                        // Bounds on defaults apply to a component given no fields too.
                        static const json none = json::object();
                        JsonReader reader(none, ctx, assets, nullptr);
                        raw->Fields(reader);
                    }
                    if (c.contains("enabled")) {
                        if (!c["enabled"].is_boolean()) ctx.Fail("\"enabled\" must be true or false");
                        raw->SetEnabled(c["enabled"].get<bool>());
                        if (crec) crec->enabled = raw->enabled() ? 1 : 0;
                    }
                    obj.Attach(std::move(comp));
                }
            }
        }
        // Second pass: references, now that every object exists.
        // Errors name objects by their path in the file; a scene-wide path would cost a walk
        // over every root for each copy placed.
        std::map<const SceneObject*, std::string> filePath;
        for (const auto& [p, o] : paths.byPath) filePath[o] = p;
        for (auto& [comp, fields] : withFields) {
            auto known = filePath.find(&comp->object());
            ctx.object = known != filePath.end() ? known->second : comp->object().path();
            ctx.component = comp->typeName();
            JsonReader reader(*fields, ctx, assets, &paths);
            comp->Fields(reader);
        }
    } catch (...) {
        scene.DiscardBatch(created);
        scene.EndBatch();
        throw;
    }
    scene.EndBatch();
    if (roots.empty()) {
        Context c{file, {}, {}, {}};
        if (!created.empty() || parent) c.Fail("holds no object");
    }
    if (record) record->RecordFields(created);
    return roots;
}

}  // namespace

std::vector<SceneObject*> Build(Scene& scene, const json& doc, const std::string& file, Transform* parent) {
    return BuildObjects(scene, doc, file, parent, nullptr);
}

std::shared_ptr<const Blueprint> MakeBlueprint(Engine& engine, const json& doc, const std::string& file,
                                               size_t* rootCount) {
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->file = file;
    // The scratch build checks the whole document, and a build is what the blueprint records.
    Scene scratch(engine, "template check");
    const auto roots = BuildObjects(scratch, doc, file, nullptr, blueprint.get());
    if (rootCount) *rootCount = roots.size();
    return blueprint;
}

}  // namespace scenefile

const Blueprint& Template::blueprint(Engine& engine) const {
    if (!blueprint_) blueprint_ = scenefile::MakeBlueprint(engine, document, file);
    return *blueprint_;
}

namespace scenefile {

void ReadRecord(const json& fields, const std::string& file, Assets& assets,
                const std::function<void(FieldVisitor&)>& visit) {
    Context ctx{file, {}, {}, {}};
    if (!fields.is_object()) ctx.Fail("expected an object of fields");
    JsonReader reader(fields, ctx, assets, nullptr);
    visit(reader);
}

void ReadField(Component& component, const std::string& field, const json& value, const std::string& source) {
    Context ctx{source, component.object().path(), component.typeName(), {}};
    Assets& assets = component.engine().assets();
    const json fields = json::object({{field, value}});
    JsonReader reader(fields, ctx, assets, nullptr);
    component.Fields(reader);
    if (reader.matched() == 0) ctx.Fail("has no field '" + numbers::Shorten(field) + "'");
    PathMap live;
    live.scene = &component.object().scene();
    JsonReader refs(fields, ctx, assets, &live);
    component.Fields(refs);
}

json WriteRecord(const std::function<void(FieldVisitor&)>& visit) {
    json out = json::object();
    JsonWriter w(out);
    visit(w);
    return out;
}

json Dump(const Scene& scene) {
    json out;
    out["time"] = scene.engine().time().gameTime();
    out["frame"] = scene.engine().time().frameCount();
    json objects = json::array();
    // Parents before children, so the dump loads back as a scene.
    std::vector<SceneObject*> stack;
    auto roots = scene.roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->destroyPending()) continue;
        const Transform& t = o->transform();
        json j;
        j["path"] = o->path();
        j["name"] = o->name();
        j["tag"] = o->tag();
        j["layer"] = o->layer();
        j["active"] = o->activeInHierarchy();
        j["activeSelf"] = o->activeSelf();
        const Vec3 p = t.position(), e = t.eulerAngles(), lp = t.localPosition(), s = t.localScale();
        const Quat lr = t.localRotation();
        const std::string where = "object '" + j["path"].get<std::string>() + "'";
        auto named = [&where](const char* what) -> Where { return [&where, what] { return where + ": " + what; }; };
        j["position"] = VecJson({p.x, p.y, p.z}, named("position"));
        j["eulerAngles"] = VecJson({e.x, e.y, e.z}, named("eulerAngles"));
        j["localScale"] = VecJson({s.x, s.y, s.z}, named("localScale"));
        j["localPosition"] = VecJson({lp.x, lp.y, lp.z}, named("localPosition"));
        j["localRotation"] = VecJson({lr.x, lr.y, lr.z, lr.w}, named("localRotation"));
        json comps = json::array();
        for (const auto& c : o->components()) {
            if (dynamic_cast<Transform*>(c.get()) || c->destroyPending()) continue;
            json cj;
            cj["type"] = c->typeName();
            if (!c->enabled()) cj["enabled"] = false;
            json fields = json::object();
            JsonWriter w(fields, where + ": component " + c->typeName());
            c->Fields(w);
            cj["fields"] = std::move(fields);
            comps.push_back(std::move(cj));
        }
        j["components"] = std::move(comps);
        objects.push_back(std::move(j));
        const auto& ch = t.children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->object());
    }
    out["objects"] = std::move(objects);
    return out;
}

}  // namespace scenefile

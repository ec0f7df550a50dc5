#include "platform/core/SceneFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <cmath>
#include <limits>
#include <map>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/Schema.h"
#include "platform/core/internal/Blueprint.h"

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

// Where a load is, for error messages. Names from the file are cut short, so a line stays
// readable whatever the file holds.
struct Context {
    std::string file;
    std::string object;
    std::string component;
    std::vector<std::string> fields;

    std::string Where() const {
        std::string msg = numbers::Shorten(file, kNameShown);
        if (!object.empty()) msg += ": object '" + numbers::Shorten(object, kNameShown) + "'";
        if (!component.empty()) msg += ": component " + numbers::Shorten(component, kNameShown);
        if (!fields.empty()) {
            std::string f;
            for (const std::string& s : fields) f += (f.empty() || s.front() == '[' ? "" : ".") + s;
            msg += ": field '" + numbers::Shorten(f, kNameShown) + "'";
        }
        return msg;
    }
    [[noreturn]] void Fail(const std::string& what) const { throw AssetError(Where() + ": " + what); }
    void Warn(const std::string& what) const { logging::Warning(Where() + ": " + what); }

    static constexpr size_t kNameShown = 60;
};

// Every number of a file is read here: floats finite and inside the range of a float (a
// larger one would become infinity, which a dump cannot write back). A refusal shows the
// field's own bounds when it has them.
float ReadFloat(const json& v, Context& ctx, const schema::Field* field = nullptr) {
    if (!v.is_number()) ctx.Fail("expected a number, got " + Describe(v));
    std::string wrong = numbers::CheckReal(v.get<double>());
    if (!wrong.empty() && field && field->min && field->max && std::isfinite(v.get<double>()))
        wrong = numbers::CheckReal(v.get<double>(), *field->min, *field->max);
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

// The paths of a file's objects, in order, with the objects built from them. Kept compact (a
// few bytes beyond each path's text), since a file may list a million objects.
class PathIndex {
public:
    // The position of the object at `path` in file order, or -1.
    long Find(std::string_view path) const {
        if (slots_.empty()) return -1;
        for (size_t i = Hash(path) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.at == 0) return -1;
            if (PathAt(s.at) == path) return static_cast<long>(s.object);
        }
    }
    SceneObject* FindObject(std::string_view path) const {
        const long i = Find(path);
        return i < 0 ? nullptr : objects_[static_cast<size_t>(i)];
    }
    // `path` must not be listed yet.
    void Add(std::string_view path, SceneObject* object) {
        if ((objects_.size() + 1) * 4 > slots_.size() * 3) Grow();
        const auto at = static_cast<uint32_t>(chars_.size() + 1);
        const auto length = static_cast<uint32_t>(path.size());
        chars_.append(reinterpret_cast<const char*>(&length), sizeof length);
        chars_.append(path);
        Place({at, static_cast<uint32_t>(objects_.size())});
        objects_.push_back(object);
    }
    const std::vector<SceneObject*>& objects() const { return objects_; }

private:
    struct Slot {
        uint32_t at = 0;  // 1 + where the path's length starts in chars_; 0 for an empty slot
        uint32_t object = 0;
    };
    static size_t Hash(std::string_view p) { return std::hash<std::string_view>{}(p); }
    std::string_view PathAt(uint32_t at) const {
        uint32_t length = 0;
        std::memcpy(&length, chars_.data() + at - 1, sizeof length);
        return std::string_view(chars_).substr(at - 1 + sizeof length, length);
    }
    void Place(Slot slot) {
        size_t i = Hash(PathAt(slot.at)) & (slots_.size() - 1);
        while (slots_[i].at != 0) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = slot;
    }
    void Grow() {
        std::vector<Slot> old(std::max<size_t>(16, slots_.size() * 2));
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.at != 0) Place(s);
    }

    std::string chars_;  // every path as its 4-byte length and its bytes
    std::vector<Slot> slots_;  // open addressing, a power of two, at most 3/4 full
    std::vector<SceneObject*> objects_;
};

// Resolves reference paths written in a document to the objects built from it, or, for a
// single value read into a live scene, to the scene's objects.
struct PathMap {
    const PathIndex* file = nullptr;
    const Scene* scene = nullptr;
    SceneObject* Find(const std::string& p) const { return scene ? scene->FindByPath(p) : file->FindObject(p); }
};

// Reads fields from JSON. Pass one reads values and checks reference syntax; pass two (refsOnly)
// fills references once every object of the document exists. `level` is what the fields
// declare, for the bounds of a refusal.
class JsonReader final : public FieldVisitor {
public:
    JsonReader(const json& value, Context& ctx, Assets& assets, const PathMap* paths, const schema::Fields* level,
               bool isValue = false)
        : value_(value), ctx_(ctx), assets_(assets), paths_(paths), level_(level), isValue_(isValue) {}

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
            v = static_cast<int>(ReadInt(*j, Declared(name)));
        }
    }
    void Field(const char* name, float& v) override {
        if (const json* j = Get(name); j && !paths_) {
            Scope s(ctx_, name);
            v = ReadFloat(*j, ctx_, Declared(name));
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
        if (!target) ctx_.Fail("refers to '" + numbers::Shorten(p, Context::kNameShown) + "', which is not an object of this file");
        Entity* e = kind.fromObject(*target);
        if (!e) ctx_.Fail("refers to '" + numbers::Shorten(p, Context::kNameShown) + "', which has no component of the expected type");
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
        const schema::Field* declared = Declared(name);
        for (size_t i = 0; i < j->size(); ++i) {
            Scope e(ctx_, "[" + std::to_string(i) + "]");
            JsonReader element((*j)[i], ctx_, assets_, paths_, declared ? &declared->fields : nullptr, true);
            list.VisitElement(i, element);
        }
    }
    void FieldObject(const char* name, const std::function<void(FieldVisitor&)>& inner) override {
        const json* j = Get(name);
        if (!j) return;
        Scope s(ctx_, name);
        if (!j->is_object()) ctx_.Fail("expected an object, got " + Describe(*j));
        const schema::Field* declared = Declared(name);
        JsonReader nested(*j, ctx_, assets_, paths_, declared ? &declared->fields : nullptr);
        inner(nested);
    }
    // Fields of the value that the visit asked for.
    int matched() const { return matched_; }

    void Range(const char* name, int& v, int lo, int hi) override {
        if (paths_ || !Find(name) || (v >= lo && v <= hi)) return;
        Scope s(ctx_, name);
        ctx_.Fail(numbers::CheckWhole(static_cast<long long>(v), lo, hi));
    }
    void Range(const char* name, float& v, float lo, float hi) override {
        if (paths_ || !Find(name) || (v >= lo && v <= hi)) return;
        Scope s(ctx_, name);
        ctx_.Fail(numbers::Show(v) + " is out of range (" + numbers::Show(lo) + " to " + numbers::Show(hi) + ")");
    }
    void RangeEach(const char* name, std::vector<int>& v, int lo, int hi) override {
        if (paths_ || !Find(name)) return;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] < lo || v[i] > hi) {
                Scope s(ctx_, name), e(ctx_, "[" + std::to_string(i) + "]");
                ctx_.Fail(numbers::CheckWhole(static_cast<long long>(v[i]), lo, hi));
            }
    }
    void AtLeast(const char* name, float& v, float lo) override {
        if (paths_ || v >= lo) return;
        Scope s(ctx_, name);
        ctx_.Warn(numbers::Show(v) + " is below " + numbers::Show(lo) + "; " + numbers::Show(lo) + " is used");
        v = lo;
    }
    void Alias(const char* name, const char* oldName) override { aliases_.emplace_back(name, oldName); }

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
    // The value given for a field, under its name or an old one.
    const json* Find(const char* name) const {
        if (isValue_ && name[0] == '\0') return &value_;
        if (!value_.is_object()) return nullptr;
        if (auto it = value_.find(name); it != value_.end()) return &*it;
        for (const auto& [field, old] : aliases_)
            if (std::strcmp(field, name) == 0)
                if (auto it = value_.find(old); it != value_.end()) return &*it;
        return nullptr;
    }
    const json* Get(const char* name) {
        const json* j = Find(name);
        if (j) ++matched_;
        return j;
    }
    const schema::Field* Declared(const char* name) const { return level_ ? schema::Find(*level_, name) : nullptr; }
    // An int; past the range of one, the refusal shows the field's own bounds when it has them.
    long long ReadInt(const json& j, const schema::Field* field) {
        if (!j.is_number()) ctx_.Fail("expected an integer, got " + Describe(j));
        long long out = 0;
        std::string wrong = jsontext::ReadWhole(j, INT_MIN, INT_MAX, out);
        if (!wrong.empty() && field && field->min && field->max)
            wrong = jsontext::ReadWhole(j, static_cast<long long>(*field->min), static_cast<long long>(*field->max), out);
        if (!wrong.empty()) ctx_.Fail(wrong);
        return out;
    }

    const json& value_;
    Context& ctx_;
    Assets& assets_;
    const PathMap* paths_;
    const schema::Fields* level_;
    bool isValue_;
    int matched_ = 0;
    std::vector<std::pair<const char*, const char*>> aliases_;
};

// Keys no field declares: a misspelt one would otherwise leave its field at the default without
// a word. Each is named with the nearest known name.
void WarnUnknownKeys(const json& fields, const schema::Fields& level, Context& ctx, int& budget) {
    if (!fields.is_object()) return;
    for (const auto& [key, value] : fields.items()) {
        const schema::Field* f = schema::Find(level, key);
        if (!f) {
            if (budget-- <= 0) continue;
            const std::string near = schema::NearestField(level, key);
            ctx.Warn("unknown key '" + numbers::Shorten(key, Context::kNameShown) + "'" +
                     (near.empty() ? std::string(" (no field is named so)") : "; did you mean " + near + "?"));
            continue;
        }
        ctx.fields.push_back(f->name);
        if (f->type == "record") WarnUnknownKeys(value, f->fields, ctx, budget);
        if (const schema::Field* e = f->element(); e && e->type == "record" && value.is_array())
            for (size_t i = 0; i < value.size(); ++i) {
                ctx.fields.push_back("[" + std::to_string(i) + "]");
                WarnUnknownKeys(value[i], e->fields, ctx, budget);
                ctx.fields.pop_back();
            }
        ctx.fields.pop_back();
    }
}

// The keys an object, a component entry and a whole file may have.
const std::vector<std::string>& ObjectKeys() {
    static const std::vector<std::string> keys{"path", "name", "tag", "layer", "active", "activeSelf", "position",
                                               "eulerAngles", "localScale", "localPosition", "localEulerAngles",
                                               "localRotation", "components"};
    return keys;
}
const std::vector<std::string>& ComponentKeys() {
    static const std::vector<std::string> keys{"type", "fields", "enabled"};
    return keys;
}
const std::vector<std::string>& FileKeys() {
    static const std::vector<std::string> keys{"time", "frame", "objects"};
    return keys;
}

void WarnUnknownKeys(const json& entry, const std::vector<std::string>& known, const char* what, Context& ctx,
                     int& budget) {
    for (const auto& [key, value] : entry.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end() || budget-- <= 0) continue;
        const std::string near = schema::Nearest(known, key);
        ctx.Warn(std::string("unknown ") + what + " key '" + numbers::Shorten(key, Context::kNameShown) + "'" +
                 (near.empty() ? std::string() : "; did you mean " + near + "?"));
    }
}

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

std::string StripIndex(std::string_view segment) {
    auto hash = segment.rfind('#');
    return std::string(hash == std::string::npos ? segment : segment.substr(0, hash));
}

// Builds the objects of a file entry by entry, in three phases: each object with its own
// settings, then its components with their values, and once every object exists, the
// references between them. With `record`, also notes how each was made, for a blueprint. On a
// fault, Abort() takes back everything built.
class Builder {
public:
    Builder(Scene& scene, const std::string& file, Transform* parent, Blueprint* record)
        : scene_(scene), assets_(scene.engine().assets()), parent_(parent), record_(record), ctx_{file, {}, {}, {}} {
        scene_.BeginBatch();
    }
    // The top of the document, whose "objects" come one by one through Add.
    void CheckDocument(const json& doc) {
        ctx_.object.clear();
        ctx_.component.clear();
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            ctx_.Fail("expected an object with an \"objects\" array");
        WarnUnknownKeys(doc, FileKeys(), "file", ctx_, warningBudget_);
    }
    void Add(const json& entry) {
        SceneObject& obj = AddObject(entry);
        AddComponents(obj, entry);
    }
    // Fills in the references, ends the batch and returns the roots.
    std::vector<SceneObject*> Finish();
    void Abort() {
        if (ended_) return;
        scene_.DiscardBatch(paths_.objects());
        scene_.EndBatch();
    }
    size_t rootCount() const { return rootCount_; }

private:
    SceneObject& AddObject(const json& o);
    void ReadSettings(SceneObject& obj, const json& o, Blueprint::ObjectRecord* rec);
    void ReadPose(SceneObject& obj, const json& o, Blueprint::ObjectRecord* rec);
    void AddComponents(SceneObject& obj, const json& o);
    void AddComponent(SceneObject& obj, const json& c, Blueprint::ObjectRecord* rec);
    void ResolveReferences();
    Vec3 ReadVec3(const json& o, const char* key) {
        ctx_.fields = {key};
        auto a = ReadFloats<3>(o[key], ctx_);
        ctx_.fields.clear();
        return Vec3(a[0], a[1], a[2]);
    }

    // A component whose fields hold references, with its values kept for the last phase.
    struct Pending {
        Component* component;
        std::string objectPath;  // in the file, for messages
        json fields;
    };

    Scene& scene_;
    Assets& assets_;
    Transform* parent_;
    Blueprint* record_;
    Context ctx_;
    PathIndex paths_;
    std::vector<Pending> pending_;
    size_t rootCount_ = 0;
    bool ended_ = false;
    // Unknown keys are named one by one up to here, then counted.
    int warningBudget_ = kUnknownKeysNamed;
    static constexpr int kUnknownKeysNamed = 20;
};

SceneObject& Builder::AddObject(const json& o) {
    ctx_.object.clear();
    ctx_.component.clear();
    if (!o.is_object()) ctx_.Fail("every entry of \"objects\" must be an object, got " + Describe(o));
    if (!o.contains("path") || !o["path"].is_string() || o["path"].get<std::string>().empty())
        ctx_.Fail("an object has no \"path\"");
    const std::string& path = o["path"].get_ref<const std::string&>();
    ctx_.object = path;
    if (paths_.Find(path) >= 0) ctx_.Fail("two objects have this path");
    WarnUnknownKeys(o, ObjectKeys(), "object", ctx_, warningBudget_);
    const auto slash = path.rfind('/');
    Transform* p = parent_;
    long parentIndex = -1;
    if (slash != std::string::npos) {
        const std::string_view parentPath = std::string_view(path).substr(0, slash);
        parentIndex = paths_.Find(parentPath);
        if (parentIndex < 0)
            ctx_.Fail("its parent '" + numbers::Shorten(parentPath, Context::kNameShown) + "' is not listed before it");
        p = &paths_.objects()[static_cast<size_t>(parentIndex)]->transform();
    }
    std::string name = StripIndex(slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1));
    if (o.contains("name")) {
        if (!o["name"].is_string()) ctx_.Fail("\"name\" must be a string");
        name = o["name"].get<std::string>();
    }
    // Paths are names joined by '/': an empty name or one holding '/' has no path that reads back.
    if (name.empty()) ctx_.Fail("the object has an empty name");
    if (name.find('/') != std::string::npos) ctx_.Fail("a name cannot hold '/'");
    SceneObject& obj = scene_.CreateObject(name, p);
    Blueprint::ObjectRecord* rec = nullptr;
    if (record_) {
        rec = &record_->objects.emplace_back();
        rec->path = path;
        rec->name = name;
        rec->parent = static_cast<int>(parentIndex);
    }
    paths_.Add(path, &obj);
    if (slash == std::string::npos) ++rootCount_;
    ReadSettings(obj, o, rec);
    ReadPose(obj, o, rec);
    return obj;
}

void Builder::ReadSettings(SceneObject& obj, const json& o, Blueprint::ObjectRecord* rec) {
    if (o.contains("tag")) {
        if (!o["tag"].is_string()) ctx_.Fail("\"tag\" must be a string");
        obj.SetTag(o["tag"].get<std::string>());
        if (rec) {
            rec->hasTag = true;
            rec->tag = obj.tag();
        }
    }
    if (o.contains("layer")) {
        ctx_.fields = {"layer"};
        const int layer = static_cast<int>(ReadWhole(o["layer"], ctx_, 0, 31));
        ctx_.fields.clear();
        obj.SetLayer(layer);
        if (rec) rec->layer = obj.layer();
    }
    const char* activeKey = o.contains("activeSelf") ? "activeSelf" : "active";
    if (o.contains(activeKey)) {
        if (!o[activeKey].is_boolean()) ctx_.Fail(std::string("\"") + activeKey + "\" must be true or false");
        obj.SetActive(o[activeKey].get<bool>());
        if (rec) rec->active = obj.activeSelf() ? 1 : 0;
    }
}

void Builder::ReadPose(SceneObject& obj, const json& o, Blueprint::ObjectRecord* rec) {
    Transform& t = obj.transform();
    Blueprint::Pose pose;
    using Space = Blueprint::Pose::Space;
    if (o.contains("localPosition")) {
        pose.position = Space::Local;
        pose.positionValue = ReadVec3(o, "localPosition");
        t.SetLocalPosition(pose.positionValue);
    } else if (o.contains("position")) {
        pose.position = Space::World;
        pose.positionValue = ReadVec3(o, "position");
        t.SetPosition(pose.positionValue);
    }
    if (o.contains("localRotation")) {
        ctx_.fields = {"localRotation"};
        const Quat q = ReadRotation(o["localRotation"], ctx_);
        ctx_.fields.clear();
        pose.rotation = Space::Local;
        pose.rotationValue = q;
        t.SetLocalRotation(pose.rotationValue);
    } else if (o.contains("localEulerAngles")) {
        pose.rotation = Space::Local;
        pose.rotationValue = math::FromEuler(ReadVec3(o, "localEulerAngles"));
        t.SetLocalRotation(pose.rotationValue);
    } else if (o.contains("eulerAngles")) {
        pose.rotation = Space::World;
        pose.rotationValue = math::FromEuler(ReadVec3(o, "eulerAngles"));
        t.SetRotation(pose.rotationValue);
    }
    if (o.contains("localScale")) {
        pose.hasScale = true;
        pose.scale = ReadVec3(o, "localScale");
        t.SetLocalScale(pose.scale);
    }
    if (rec) rec->pose = pose;
}

void Builder::AddComponents(SceneObject& obj, const json& o) {
    if (!o.contains("components")) return;
    const json& comps = o["components"];
    if (!comps.is_array()) ctx_.Fail("\"components\" must be an array");
    Blueprint::ObjectRecord* rec = record_ ? &record_->objects.back() : nullptr;
    for (const json& c : comps) AddComponent(obj, c, rec);
}

void Builder::AddComponent(SceneObject& obj, const json& c, Blueprint::ObjectRecord* rec) {
    ctx_.component.clear();
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) ctx_.Fail("every component needs a \"type\"");
    const std::string& type = c["type"].get_ref<const std::string&>();
    ctx_.component = type;
    if (type == "Transform") return;
    const ComponentRegistry::Factory* make = ComponentRegistry::Instance().FactoryFor(type);
    if (!make) {
        const std::string near = schema::Nearest(ComponentRegistry::Instance().Names(), type);
        ctx_.Fail("unknown component type" + (near.empty() ? std::string() : "; did you mean " + near + "?"));
    }
    WarnUnknownKeys(c, ComponentKeys(), "component", ctx_, warningBudget_);
    std::unique_ptr<Component> comp = (*make)();
    Blueprint::ComponentRecord* crec = nullptr;
    if (rec) {
        crec = &rec->components.emplace_back();
        crec->type = type;
        crec->make = make;
    }
    // Bounds on defaults apply to a component given no fields too.
    static const json none = json::object();
    const json& fields = c.contains("fields") ? c["fields"] : none;
    if (!fields.is_object()) ctx_.Fail("\"fields\" must be an object");
    const schema::Fields* declared = schema::Of(type);
    JsonReader reader(fields, ctx_, assets_, nullptr, declared);
    {
        const watched::Filling fresh;  // a new component: whoever keeps copies looks at it in full
        comp->Fields(reader);
    }
    if (declared) WarnUnknownKeys(fields, *declared, ctx_, warningBudget_);
    if (!fields.empty() && schema::HoldsReferences(type))
        pending_.push_back({comp.get(), ctx_.object, fields});
    if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean()) ctx_.Fail("\"enabled\" must be true or false");
        comp->SetEnabled(c["enabled"].get<bool>());
        if (crec) crec->enabled = comp->enabled() ? 1 : 0;
    }
    obj.Attach(std::move(comp));
}

// Errors name objects by their path in the file; a scene-wide path would cost a walk over
// every root for each copy placed.
void Builder::ResolveReferences() {
    PathMap paths;
    paths.file = &paths_;
    for (Pending& p : pending_) {
        ctx_.object = p.objectPath;
        ctx_.component = p.component->typeName();
        JsonReader reader(p.fields, ctx_, assets_, &paths, schema::Of(ctx_.component));
        const watched::Filling fresh;
        p.component->Fields(reader);
    }
    pending_.clear();
}

std::vector<SceneObject*> Builder::Finish() {
    ResolveReferences();
    if (warningBudget_ < 0) {
        Context file{ctx_.file, {}, {}, {}};
        file.Warn("and " + std::to_string(-warningBudget_) + " more unknown keys");
    }
    const std::vector<SceneObject*>& built = paths_.objects();
    if (rootCount_ == 0 && (!built.empty() || parent_)) {
        Context file{ctx_.file, {}, {}, {}};
        file.Fail("holds no object");
    }
    scene_.EndBatch();
    ended_ = true;
    if (record_) record_->RecordFields(built);
    std::vector<SceneObject*> roots;
    roots.reserve(rootCount_);
    for (SceneObject* o : built)
        if (o->transform().parent() == (parent_ ? parent_ : nullptr)) roots.push_back(o);
    return roots;
}

// Builds with `feed`, which hands the builder the document's entries; nothing stays half-built.
std::vector<SceneObject*> BuildWith(Builder& builder, const std::function<void()>& feed) {
    try {
        feed();
        return builder.Finish();
    } catch (...) {
        builder.Abort();
        throw;
    }
}

}  // namespace

json ParseFile(const std::string& path) { return jsontext::ParseFile(path); }

std::vector<SceneObject*> Build(Scene& scene, const json& doc, const std::string& file, Transform* parent) {
    Builder builder(scene, file, parent, nullptr);
    return BuildWith(builder, [&] {
        builder.CheckDocument(doc);
        for (const json& o : doc["objects"]) builder.Add(o);
    });
}

void BuildFile(Scene& scene, const std::string& path) { BuildText(scene, ReadTextFile(path), path); }

void BuildText(Scene& scene, std::string_view text, const std::string& source) {
    Builder builder(scene, source, nullptr, nullptr);
    BuildWith(builder, [&] {
        const json rest = jsontext::ParseStreaming(text, source, "objects", [&](json& o) { builder.Add(o); });
        builder.CheckDocument(rest);
    });
}

std::shared_ptr<const Blueprint> MakeBlueprint(Engine& engine, const json& doc, const std::string& file,
                                               size_t* rootCount) {
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->file = file;
    // The scratch build checks the whole document, and a build is what the blueprint records.
    Scene scratch(engine, "template check");
    Builder builder(scratch, file, nullptr, blueprint.get());
    const auto roots = BuildWith(builder, [&] {
        builder.CheckDocument(doc);
        for (const json& o : doc["objects"]) builder.Add(o);
    });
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
                const std::function<void(FieldVisitor&)>& visit, const schema::Fields* declared) {
    Context ctx{file, {}, {}, {}};
    if (!fields.is_object()) ctx.Fail("expected an object of fields");
    schema::Fields own;
    if (!declared) {
        own = schema::Collect(visit);
        declared = &own;
    }
    JsonReader reader(fields, ctx, assets, nullptr, declared);
    visit(reader);
    int budget = 20;
    WarnUnknownKeys(fields, *declared, ctx, budget);
}

void ReadField(Component& component, const std::string& field, const json& value, const std::string& source) {
    Context ctx{source, component.object().path(), component.typeName(), {}};
    Assets& assets = component.engine().assets();
    const json fields = json::object({{field, value}});
    const schema::Fields* declared = schema::Of(component.typeName());
    JsonReader reader(fields, ctx, assets, nullptr, declared);
    component.Fields(reader);
    if (reader.matched() == 0) ctx.Fail("has no field '" + numbers::Shorten(field) + "'");
    PathMap live;
    live.scene = &component.object().scene();
    JsonReader refs(fields, ctx, assets, &live, declared);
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

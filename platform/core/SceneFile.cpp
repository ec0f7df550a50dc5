#include "platform/core/SceneFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>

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

// Floats go out in their shortest exact form, so a dump reads back to the same bits (a whole
// number with ".0", as a float is written). A dump always reads back: a value that is not
// finite (made by arithmetic the reader never saw) is written as the nearest finite one, with a
// line naming it.
using Where = std::function<std::string()>;  // named only when there is something to say

void AppendFloat(std::string& out, float f, const Where& where = {}) {
    if (!std::isfinite(f)) {
        logging::Error("dump: " + (where ? where() : std::string("a value")) + " is " + numbers::Show(f) +
                       "; written as " + (std::isnan(f) ? "0" : "the largest float of its sign"));
        f = std::isnan(f) ? 0.0f : std::copysign(std::numeric_limits<float>::max(), f);
    }
    char buf[32];
    char* end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    out.append(buf, end);
    if (std::find_if(buf, end, [](char c) { return c == '.' || c == 'e'; }) == end) out += ".0";
}

// A moment of game time: every digit, so it reads back to the same bits (finite as a float).
void AppendTime(std::string& out, double d, const Where& where = {}) {
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
        return AppendFloat(out, static_cast<float>(d), where);
    char buf[32];
    char* end = std::to_chars(buf, buf + sizeof buf, d).ptr;
    out.append(buf, end);
    if (std::find_if(buf, end, [](char c) { return c == '.' || c == 'e'; }) == end) out += ".0";
}

void AppendFloats(std::string& out, std::initializer_list<float> xs, const Where& where = {}) {
    out += '[';
    bool first = true;
    for (float x : xs) {
        if (!first) out += ',';
        first = false;
        AppendFloat(out, x, where);
    }
    out += ']';
}

template <class Whole>
void AppendWhole(std::string& out, Whole v) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A JSON string: plain text as it is, anything else escaped by the library (bytes that are not
// UTF-8, which no file could have given, as the replacement character).
void AppendString(std::string& out, std::string_view s) {
    const bool plain = std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) {
        out += json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
    out += '"';
    out.append(s);
    out += '"';
}

// The size of an array is part of the text so that a message such as "expected an array of 3
// numbers, got an array of 2" shows the difference.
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
    // Outermost first. List indexes are entries of their own, such as "[2]".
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
    // The length must match exactly; neither missing nor surplus numbers are tolerated.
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
    // Summed in double because a float square overflows early: 1e20 squared is 1e40, beyond the
    // float maximum of about 3.4e38.
    for (float x : a) len += static_cast<double>(x) * x;
    len = std::sqrt(len);
    // Written as a negated comparison so that a NaN length would be refused as well.
    if (!(len > 1e-30)) ctx.Fail("a rotation needs a length above 0");
    // The file order is x, y, z, w but the Quat constructor takes w first, hence a[3] in front. A
    // length of 2 passes through unchanged here, while 5000 falls to the division below, done in
    // double so that very large or tiny lengths still come out as a unit rotation.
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
    void Field(const char* name, double& v) override {
        if (const json* j = Get(name); j && !paths_) {
            Scope s(ctx_, name);
            ReadFloat(*j, ctx_, Declared(name));  // the checks of a float
            v = j->get<double>();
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

// The path of every object of a scene, made in one walk (an object's own path() looks at its
// siblings and its parents' each time, which over a whole dump grows with the square of the
// objects).
using PathTable = std::unordered_map<const SceneObject*, std::string>;

// Writes fields as the members of a JSON object, straight into text: references as the
// target's path, assets by name. What a message names (the component, the field) is put
// together only when there is something to say.
class TextWriter final : public FieldVisitor {
public:
    // `where` names the component in messages; `paths` (optional) knows the objects' paths.
    explicit TextWriter(std::string& out, Where where = {}, const PathTable* paths = nullptr)
        : out_(out), where_(std::move(where)), paths_(paths) {}
    void Field(const char* n, bool& v) override {
        if (Key(n)) out_ += v ? "true" : "false";
    }
    void Field(const char* n, int& v) override {
        if (Key(n)) AppendWhole(out_, v);
    }
    void Field(const char* n, float& v) override {
        if (Key(n)) AppendFloat(out_, v, Named(n));
    }
    void Field(const char* n, double& v) override {
        if (Key(n)) AppendTime(out_, v, Named(n));
    }
    void Field(const char* n, std::string& v) override {
        if (Key(n)) AppendString(out_, v);
    }
    void Field(const char* n, Vec2& v) override {
        if (Key(n)) AppendFloats(out_, {v.x, v.y}, Named(n));
    }
    void Field(const char* n, Vec3& v) override {
        if (Key(n)) AppendFloats(out_, {v.x, v.y, v.z}, Named(n));
    }
    void Field(const char* n, Color& v) override {
        if (Key(n)) AppendFloats(out_, {v.r, v.g, v.b, v.a}, Named(n));
    }
    void Field(const char* n, Quat& v) override {
        if (Key(n)) AppendFloats(out_, {v.x, v.y, v.z, v.w}, Named(n));
    }
    void FieldRef(const char* n, HandleId& id, const RefKind& kind) override {
        if (!Key(n)) return;
        SceneObject* o = kind.toObject(Entity::Resolve(id));
        if (!o || o->destroyPending()) {
            out_ += "null";
            return;
        }
        if (paths_)
            if (auto it = paths_->find(o); it != paths_->end()) return AppendString(out_, it->second);
        AppendString(out_, o->path());
    }
    void FieldAsset(const char* n, AssetSlot& slot) override {
        if (!Key(n)) return;
        if (slot.asset && !slot.name.empty())
            AppendString(out_, slot.name);
        else
            out_ += "null";
    }
    void FieldList(const char* n, ListAccess& list) override {
        if (!Key(n)) return;
        out_ += '[';
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0) out_ += ',';
            TextWriter w(out_, where_, paths_, this, n, i);
            list.VisitElement(i, w);
            if (w.first_) out_ += "null";  // an element that wrote nothing
        }
        out_ += ']';
    }
    void FieldObject(const char* n, const std::function<void(FieldVisitor&)>& inner) override {
        if (!Key(n)) return;
        out_ += '{';
        TextWriter w(out_, where_, paths_, this, n);
        inner(w);
        out_ += '}';
    }

private:
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
    // The writer of a list element (`index` set: its value alone) or of a record's members,
    // inside `outer`'s field `name`.
    TextWriter(std::string& out, const Where& where, const PathTable* paths, const TextWriter* outer, const char* name,
               size_t index = kNoIndex)
        : out_(out), where_(where), paths_(paths), outer_(outer), name_(name), index_(index) {}

    // Starts the value of field `n`; false when it has no place here (a list element's value
    // is written once, and has no members).
    bool Key(const char* n) {
        if (index_ != kNoIndex) {
            if (n[0] != '\0' || !first_) return false;
            first_ = false;
            return true;
        }
        if (!first_) out_ += ',';
        first_ = false;
        AppendString(out_, n);
        out_ += ':';
        return true;
    }
    // The dotted path of field `n` of these values, list elements as "[i]".
    std::string Path(const char* n) const {
        std::string here;
        if (outer_) {
            here = outer_->Path(name_);
            if (index_ != kNoIndex) here += "[" + std::to_string(index_) + "]";
        }
        if (n[0] == '\0') return here;
        return here.empty() ? std::string(n) : here + "." + n;
    }
    Where Named(const char* n) const {
        return [this, n] { return (where_ ? where_() : std::string()) + ": field '" + Path(n) + "'"; };
    }
    std::string& out_;
    Where where_;
    const PathTable* paths_;
    const TextWriter* outer_ = nullptr;
    const char* name_ = "";
    size_t index_ = kNoIndex;
    bool first_ = true;
};

// Writes the raw bytes of every value a TextWriter would format (a reference as the path it
// would write), so two states compare equal exactly when the texts would. Field names go in as
// their address: each is a static string of its Fields() declaration.
class StateWriter final : public FieldVisitor {
public:
    StateWriter(std::string& out, const PathTable& paths) : out_(out), paths_(paths) {}
    void Field(const char* n, bool& v) override { Raw(n, v); }
    void Field(const char* n, int& v) override { Raw(n, v); }
    void Field(const char* n, float& v) override { Raw(n, v); }
    void Field(const char* n, double& v) override { Raw(n, v); }
    void Field(const char* n, std::string& v) override {
        Name(n);
        Text(v);
    }
    void Field(const char* n, Vec2& v) override { Raw(n, v); }
    void Field(const char* n, Vec3& v) override { Raw(n, v); }
    void Field(const char* n, Color& v) override { Raw(n, v); }
    void Field(const char* n, Quat& v) override { Raw(n, v); }
    void FieldRef(const char* n, HandleId& id, const RefKind& kind) override {
        Name(n);
        SceneObject* o = kind.toObject(Entity::Resolve(id));
        if (!o || o->destroyPending()) return Text({});
        out_ += '@';
        auto it = paths_.find(o);
        Text(it != paths_.end() ? std::string_view(it->second) : std::string_view(o->path()));
    }
    void FieldAsset(const char* n, AssetSlot& slot) override {
        Name(n);
        Text(slot.asset && !slot.name.empty() ? std::string_view(slot.name) : std::string_view());
    }
    void FieldList(const char* n, ListAccess& list) override {
        Name(n);
        Bytes(list.size());
        for (size_t i = 0; i < list.size(); ++i) list.VisitElement(i, *this);
    }
    void FieldObject(const char* n, const std::function<void(FieldVisitor&)>& inner) override {
        Name(n);
        out_ += '{';
        inner(*this);
        out_ += '}';
    }
    template <class T>
    void Bytes(const T& v) {
        out_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void Text(std::string_view s) {
        Bytes(s.size());
        out_.append(s);
    }

private:
    void Name(const char* n) { Bytes(n); }
    template <class T>
    void Raw(const char* n, const T& v) {
        Name(n);
        Bytes(v);
    }
    std::string& out_;
    const PathTable& paths_;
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
    // Built on first use and kept, so later changes to `document` have no effect on it. If the
    // build throws, blueprint_ stays empty and the next call tries again.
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
    std::string text = "{";
    TextWriter w(text);
    visit(w);
    text += '}';
    return json::parse(text);
}

namespace {

// A transform's values are its object's pose, written as such (a second one, which only misuse
// makes, too). The type's name is looked at first: a type check is slow beside it.
bool IsTransform(const Component& c, const Transform& own) {
    return &c == &own || (&c.typeName() == &own.typeName() && dynamic_cast<const Transform*>(&c));
}

}  // namespace

void DumpText(const Scene& scene, std::string& out, DumpCache* cache) {
    out += "{\"time\":";
    AppendTime(out, scene.engine().time().gameTime());
    out += ",\"frame\":";
    AppendWhole(out, scene.engine().time().frameCount());

    // Parents before children, so the dump loads back as a scene; paths as SceneObject::path()
    // gives them (a name that repeats among siblings, pending removals included, gets "#k").
    std::vector<SceneObject*> order;
    order.reserve(scene.objectCount());
    PathTable paths;
    paths.reserve(scene.objectCount());
    std::unordered_map<std::string_view, int> seen;
    const auto pathOf = [&seen](const SceneObject& o, const std::string* parent) {
        const int same = seen[o.name()]++;
        std::string path = parent ? *parent + "/" + o.name() : o.name();
        if (same > 0) path += "#" + std::to_string(same);
        return path;
    };
    const std::vector<SceneObject*> roots = scene.roots();
    for (const SceneObject* r : roots) paths.emplace(r, pathOf(*r, nullptr));
    std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        const auto& ch = o->transform().children();
        if (!ch.empty()) {
            seen.clear();
            const std::string& parent = paths.at(o);
            for (const Transform* c : ch) paths.emplace(&c->object(), pathOf(c->object(), &parent));
        }
        if (o->destroyPending()) continue;
        order.push_back(o);
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->object());
    }

    out += ",\"objects\":[";
    if (cache) {
        ++cache->dumps_;
        cache->reused_ = cache->formatted_ = 0;
    }
    std::string state;
    state.reserve(4096);
    bool firstObject = true;
    for (SceneObject* o : order) {
        const Transform& t = o->transform();
        const std::string& path = paths.at(o);
        if (!firstObject) out += ',';
        firstObject = false;
        DumpCache::Entry* entry = nullptr;
        if (cache) {
            // Everything the object's text is made of; the world pose by position and rotation,
            // which the euler angles come from.
            state.clear();
            StateWriter raw(state, paths);
            raw.Text(path);
            raw.Text(o->name());
            raw.Text(o->tag());
            raw.Bytes(o->layer());
            raw.Bytes(static_cast<char>(o->activeInHierarchy() * 2 + o->activeSelf()));
            raw.Bytes(t.position());
            raw.Bytes(t.rotation());
            raw.Bytes(t.localScale());
            raw.Bytes(t.localPosition());
            raw.Bytes(t.localRotation());
            for (const auto& c : o->components()) {
                if (IsTransform(*c, t) || c->destroyPending()) continue;
                raw.Text(c->typeName());
                raw.Bytes(c->enabled());
                c->Fields(raw);
                state += '}';
            }
            entry = &cache->entries_[o];
            entry->dump = cache->dumps_;
            if (entry->state == state) {
                out += entry->text;
                ++cache->reused_;
                continue;
            }
            entry->state.swap(state);
            ++cache->formatted_;
        }
        const size_t start = out.size();
        out += "{\"path\":";
        AppendString(out, path);
        out += ",\"name\":";
        AppendString(out, o->name());
        out += ",\"tag\":";
        AppendString(out, o->tag());
        out += ",\"layer\":";
        AppendWhole(out, o->layer());
        out += o->activeInHierarchy() ? ",\"active\":true" : ",\"active\":false";
        out += o->activeSelf() ? ",\"activeSelf\":true" : ",\"activeSelf\":false";
        const Vec3 p = t.position(), e = t.eulerAngles(), lp = t.localPosition(), s = t.localScale();
        const Quat lr = t.localRotation();
        auto named = [&path](const char* what) -> Where {
            return [&path, what] { return "object '" + path + "': " + what; };
        };
        out += ",\"position\":";
        AppendFloats(out, {p.x, p.y, p.z}, named("position"));
        out += ",\"eulerAngles\":";
        AppendFloats(out, {e.x, e.y, e.z}, named("eulerAngles"));
        out += ",\"localScale\":";
        AppendFloats(out, {s.x, s.y, s.z}, named("localScale"));
        out += ",\"localPosition\":";
        AppendFloats(out, {lp.x, lp.y, lp.z}, named("localPosition"));
        out += ",\"localRotation\":";
        AppendFloats(out, {lr.x, lr.y, lr.z, lr.w}, named("localRotation"));
        out += ",\"components\":[";
        bool firstComponent = true;
        for (const auto& c : o->components()) {
            if (IsTransform(*c, t) || c->destroyPending()) continue;
            out += firstComponent ? "{\"type\":" : ",{\"type\":";
            firstComponent = false;
            AppendString(out, c->typeName());
            if (!c->enabled()) out += ",\"enabled\":false";
            out += ",\"fields\":{";
            const Component* component = c.get();
            TextWriter w(
                out, [&path, component] { return "object '" + path + "': component " + component->typeName(); },
                &paths);
            c->Fields(w);
            out += "}}";
        }
        out += "]}";
        if (entry) entry->text.assign(out, start, std::string::npos);
    }
    out += "]}";
    // Objects gone since are forgotten (a new one at the same place compares its own state).
    if (cache) std::erase_if(cache->entries_, [cache](const auto& e) { return e.second.dump != cache->dumps_; });
}

json Dump(const Scene& scene) {
    std::string text;
    DumpText(scene, text);
    return json::parse(text);
}

}  // namespace scenefile

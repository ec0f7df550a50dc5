/*
 * Learns what a component or record declares by running its own field declaration against a
 * visitor that notes names, types, defaults, bounds and old names instead of loading or saving.
 * Collect runs that visitor over one instance; Of does so on a probe of a registered component
 * type and keeps the list for the rest of the run. The lookups, reference queries and JSON listing
 * read those lists. Defaults come from the scene writer, so they look as a dump would show them,
 * and nested records and list elements are collected by the same visitor one level down.
 */
#include "platform/core/Schema.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"

using nlohmann::json;

namespace schema {
namespace {

// A name from the registry wins. "?" is its answer for a type it does not know; then the readable
// C++ name is used, or the raw one if demangling fails.
std::string TypeName(const std::type_info& type) {
    const std::string& registered = ComponentRegistry::Instance().NameOf(type);
    if (registered != "?") return registered;
    int status = 0;
    // The demangler returns a malloc'd buffer that the caller owns, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? plain.get() : type.name();
}

// What a dump would write for one field, taken before anything else touches the value.
json DefaultOf(const std::function<void(FieldVisitor&)>& write, const char* name) {
    // Writes just this field into a fresh object and picks it out by name; a field the writer left
    // out gets null as its default.
    const json out = scenefile::WriteRecord(write);
    auto it = out.find(name);
    return it == out.end() ? json() : *it;
}

// Adds one entry to its list per visited field. Bounds and aliases arrive as separate calls and
// are matched to the entry by name, so a bound has to come after its field, while an alias may
// come before it.
class Collector final : public FieldVisitor {
public:
    explicit Collector(Fields& out) : out_(out) {}

    void Field(const char* n, bool& v) override { Simple(n, "bool", v); }
    void Field(const char* n, int& v) override { Simple(n, "int", v); }
    void Field(const char* n, float& v) override { Simple(n, "float", v); }
    void Field(const char* n, std::string& v) override { Simple(n, "string", v); }
    void Field(const char* n, Vec2& v) override { Simple(n, "vec2", v); }
    void Field(const char* n, Vec3& v) override { Simple(n, "vec3", v); }
    void Field(const char* n, Color& v) override { Simple(n, "color", v); }
    void Field(const char* n, Quat& v) override { Simple(n, "quat", v); }
    void FieldRef(const char* n, HandleId& id, const RefKind& kind) override {
        Add(n, "reference", DefaultOf([&](FieldVisitor& w) { w.FieldRef(n, id, kind); }, n)).refersTo =
            TypeName(kind.type);
    }
    void FieldAsset(const char* n, AssetSlot& slot) override {
        Add(n, "asset", DefaultOf([&](FieldVisitor& w) { w.FieldAsset(n, slot); }, n)).refersTo = slot.kind();
    }
    // The default is taken while the list still has its own length. An empty list then grows to
    // one element just for the visit and shrinks back; a list of three has its first element
    // visited and stays at three.
    void FieldList(const char* n, ListAccess& list) override {
        schema::Field& f = Add(n, "list", DefaultOf([&](FieldVisitor& w) { w.FieldList(n, list); }, n));
        const size_t had = list.size();
        if (had == 0) list.resize(1);
        // The nested collector appends to f.fields and not to out_, so the reference f stays valid
        // meanwhile; another Add on this level could move the entries.
        Collector element(f.fields);
        list.VisitElement(0, element);
        list.resize(had);
    }
    void FieldObject(const char* n, const std::function<void(FieldVisitor&)>& inner) override {
        schema::Field& f = Add(n, "record", DefaultOf([&](FieldVisitor& w) { w.FieldObject(n, inner); }, n));
        Collector nested(f.fields);
        inner(nested);
    }

    void Range(const char* n, int&, int lo, int hi) override { Bound(n, lo, hi); }
    void Range(const char* n, float&, float lo, float hi) override { Bound(n, lo, hi); }
    void AtLeast(const char* n, float&, float lo) override {
        if (schema::Field* f = Last(n)) f->atLeast = lo;
    }
    // The bounds belong to the elements, so they go on the element entry that FieldList made and
    // not on the list itself.
    void RangeEach(const char* n, std::vector<int>&, int lo, int hi) override {
        if (schema::Field* f = Last(n); f && !f->fields.empty()) {
            f->fields[0].min = lo;
            f->fields[0].max = hi;
        }
    }
    // An alias declared ahead of its field waits in pending_ until Add meets that name.
    void Alias(const char* n, const char* oldName) override {
        if (schema::Field* f = Last(n))
            f->aliases.emplace_back(oldName);
        else
            pending_.emplace_back(n, oldName);
    }

private:
    template <class T>
    void Simple(const char* n, const char* type, T& v) {
        Add(n, type, DefaultOf([&](FieldVisitor& w) { w.Field(n, v); }, n));
    }
    schema::Field& Add(const char* n, const char* type, json defaultValue) {
        schema::Field& f = out_.emplace_back();
        f.name = n;
        f.type = type;
        f.defaultValue = std::move(defaultValue);
        for (const auto& [name, old] : pending_)
            if (name == f.name) f.aliases.push_back(old);
        return f;
    }
    // Searches from the back, so if a name was declared twice the latest entry is meant. Null
    // means the name has not been visited yet, and a bound for it is dropped.
    schema::Field* Last(const char* n) {
        for (auto it = out_.rbegin(); it != out_.rend(); ++it)
            if (it->name == n) return &*it;
        return nullptr;
    }
    void Bound(const char* n, double lo, double hi) {
        if (schema::Field* f = Last(n)) {
            f->min = lo;
            f->max = hi;
        }
    }

    Fields& out_;
    std::vector<std::pair<std::string, std::string>> pending_;
};

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits (insert, delete, replace, swap of neighbours) from a to b, letter case aside.
size_t Distance(std::string_view a, std::string_view b) {
    // Three rows of the edit table are enough: row is being filled, before is the one above it,
    // and last the one above that, needed for swaps. row[j] is the cost of turning the first i
    // letters of a into the first j of b.
    std::vector<size_t> before(b.size() + 1), row(b.size() + 1), last(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Moves each row up one place without copying; row is left with stale numbers that the
        // loop overwrites from left to right.
        last.swap(before);
        before.swap(row);
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
            row[j] = std::min({before[j] + 1, row[j - 1] + 1, before[j - 1] + (same ? 0 : 1)});
            // A swap of neighbours costs one edit on top of the state before both letters. For
            // "ab" to "ba" the plain edits give 2 in the last cell, and last[0] + 1 brings it down
            // to 1.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                row[j] = std::min(row[j], last[j - 2] + 1);
        }
    }
    return row[b.size()];
}

}  // namespace

bool Field::holdsReferences() const {
    if (isReference()) return true;
    return std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.holdsReferences(); });
}

// Keys appear in the order they are set here, and bounds or aliases that were not declared are
// left out. The one member refersTo is written as "refersTo" for a reference and as "kind" for an
// asset.
nlohmann::ordered_json Field::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    if (!name.empty()) j["name"] = name;
    j["type"] = type;
    j["default"] = defaultValue;
    if (min) j["min"] = *min;
    if (max) j["max"] = *max;
    if (atLeast) j["atLeast"] = *atLeast;
    j["reference"] = isReference();
    if (isReference()) j["refersTo"] = refersTo;
    if (type == "asset") j["kind"] = refersTo;
    if (!aliases.empty()) j["aliases"] = aliases;
    if (type == "record") {
        nlohmann::ordered_json inner = nlohmann::ordered_json::array();
        for (const Field& f : fields) inner.push_back(f.ToJson());
        j["fields"] = std::move(inner);
    }
    if (const Field* e = element()) j["element"] = e->ToJson();
    return j;
}

// Two passes, so that a field's present name wins over the same word used as another field's old
// name, whatever their order.
const Field* Find(const Fields& fields, std::string_view name) {
    for (const Field& f : fields)
        if (f.name == name) return &f;
    for (const Field& f : fields)
        if (std::find(f.aliases.begin(), f.aliases.end(), name) != f.aliases.end()) return &f;
    return nullptr;
}

std::string Nearest(const std::vector<std::string>& known, std::string_view name) {
    if (name.empty()) return {};
    // Far enough for a slip of the keyboard or two, near enough not to suggest nonsense.
    const size_t limit = std::clamp<size_t>(name.size() / 3, 1, 3);
    std::string best;
    // One more than allowed, so the strict comparison below admits distances up to limit. A
    // five-letter name allows 1 edit, a six-letter one 2, nine letters or more 3; among equally
    // near names the first listed stays.
    size_t bestDistance = limit + 1;
    for (const std::string& k : known) {
        // Lengths further apart than limit need more than limit edits, so the table need not be
        // filled.
        if (k.size() > name.size() + limit || name.size() > k.size() + limit) continue;
        const size_t d = Distance(name, k);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

// Suggests present names only; aliases are not offered.
std::string NearestField(const Fields& fields, std::string_view name) {
    std::vector<std::string> known;
    for (const Field& f : fields) known.push_back(f.name);
    return Nearest(known, name);
}

Fields Collect(const std::function<void(FieldVisitor&)>& visit) {
    Fields out;
    Collector c(out);
    visit(c);
    return out;
}

// Returned pointers stay good while more types are read, because a std::map does not move its
// entries. An unknown type is not stored, so asking again once it is registered finds it.
const Fields* Of(const std::string& type) {
    static std::map<std::string, Fields> known;
    if (auto it = known.find(type); it != known.end()) return &it->second;
    std::unique_ptr<Component> probe = ComponentRegistry::Instance().Create(type);
    if (!probe) return nullptr;
    return &known.emplace(type, Collect([&](FieldVisitor& v) { probe->Fields(v); })).first->second;
}

// Keeps the first answer for a type, including false for an unknown one, so the type should be
// registered before the first call.
bool HoldsReferences(const std::string& type) {
    static std::map<std::string, bool> known;
    if (auto it = known.find(type); it != known.end()) return it->second;
    const Fields* fields = Of(type);
    const bool holds =
        fields && std::any_of(fields->begin(), fields->end(), [](const Field& f) { return f.holdsReferences(); });
    return known.emplace(type, holds).first->second;
}

nlohmann::ordered_json All() {
    nlohmann::ordered_json components = nlohmann::ordered_json::object();
    for (const std::string& type : ComponentRegistry::Instance().Names()) {
        nlohmann::ordered_json fields = nlohmann::ordered_json::array();
        // Dereferenced without a check: this relies on the registry being able to create each type
        // it lists.
        for (const Field& f : *Of(type)) fields.push_back(f.ToJson());
        components[type] = {{"fields", std::move(fields)}};
    }
    nlohmann::ordered_json out;
    out["components"] = std::move(components);
    out["layers"] = ComponentRegistry::Instance().layerNames();
    return out;
}

}  // namespace schema

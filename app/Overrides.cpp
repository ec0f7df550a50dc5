/*
 * Checks the --set entries and writes their values into the components of loaded scenes. The
 * constructor tries each entry on a throwaway component from the registry, so a wrong name or a
 * refused value fails without any scene. Apply may run for several scenes and marks in applied_
 * the entries that found a component; CheckEachApplied reads those marks and belongs after the
 * last Apply. Trial and real write both go through scenefile::ReadRecord with the same JSON, so
 * they follow the same rules.
 */
#include "app/Overrides.h"

#include <map>

#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"

using nlohmann::json;

namespace {

// The names a component's fields go by, and which of them are records or references.
class FieldNamesOf final : public FieldVisitor {
public:
    // Reference is refused as a target, and Record is the one kind that further names may follow.
    // Lists and assets count as Value, so they are set whole.
    enum class Kind { Value, Reference, Record };
    struct Known {
        Kind kind = Kind::Value;
        std::map<std::string, Known> inner;  // a record's own fields
    };
    std::map<std::string, Known> fields;

    void Field(const char* n, bool&) override { Add(n); }
    void Field(const char* n, int&) override { Add(n); }
    void Field(const char* n, float&) override { Add(n); }
    void Field(const char* n, std::string&) override { Add(n); }
    void Field(const char* n, Vec2&) override { Add(n); }
    void Field(const char* n, Vec3&) override { Add(n); }
    void Field(const char* n, Color&) override { Add(n); }
    void Field(const char* n, Quat&) override { Add(n); }
    void FieldRef(const char* n, HandleId&, const RefKind&) override { Add(n).kind = Kind::Reference; }
    void FieldAsset(const char* n, AssetSlot&) override { Add(n); }
    void FieldList(const char* n, ListAccess&) override { Add(n); }
    // Runs the record's own visit on a fresh collector and keeps what it gathered, so records
    // inside records form a tree of names.
    void FieldObject(const char* n, const std::function<void(FieldVisitor&)>& inner) override {
        FieldNamesOf nested;
        inner(nested);
        Known& k = Add(n);
        k.kind = Kind::Record;
        k.inner = std::move(nested.fields);
    }

private:
    // A new name starts as Value; callers change the kind through the returned reference.
    Known& Add(const char* n) { return fields[n]; }
};

// Keeps empty parts, so "C..f" gives "C", "" and "f" and the caller can refuse it. Empty text
// gives one empty part, which is why names[0] exists in the constructor.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

}  // namespace

Overrides::Overrides(const std::vector<std::string>& entries, Assets& assets) : assets_(assets) {
    for (const std::string& text : entries) {
        const std::string where = "--set " + text;
        // The first equals sign ends the target, so the value may hold more of them, and colons
        // too.
        const auto eq = text.find('=');
        if (eq == std::string::npos) throw OverrideError(where + ": expected Component.field=value");
        std::string lhs = text.substr(0, eq);
        const std::string valueText = text.substr(eq + 1);
        Entry e;
        e.text = text;
        // Splits at the last colon, so the path may contain colons itself: "a:b:C.f" means
        // component C on the object at "a:b".
        if (const auto colon = lhs.rfind(':'); colon != std::string::npos) {
            e.path = lhs.substr(0, colon);
            lhs = lhs.substr(colon + 1);
            if (e.path.empty()) throw OverrideError(where + ": the object path before ':' is empty");
        }
        const std::vector<std::string> names = Split(lhs, '.');
        e.component = names[0];
        // ParseOptions also accepts a dot that sits in the path, as in "a.b:C=1". With the path
        // cut off, only "C" is left and is caught here.
        if (names.size() < 2 || e.component.empty())
            throw OverrideError(where + ": expected Component.field=value");
        for (const std::string& n : names)
            if (n.empty()) throw OverrideError(where + ": a field name is empty");

        std::unique_ptr<Component> probe = ComponentRegistry::Instance().Create(e.component);
        if (!probe) throw OverrideError(where + ": unknown component '" + e.component + "'");
        FieldNamesOf known;
        probe->Fields(known);
        // Follows the tree of names one step per part, while reached grows alongside to say in
        // messages how far the entry was good.
        const std::map<std::string, FieldNamesOf::Known>* level = &known.fields;
        std::string reached = e.component;
        for (size_t i = 1; i < names.size(); ++i) {
            auto it = level->find(names[i]);
            if (it == level->end())
                throw OverrideError(where + ": " + reached + " has no field '" + names[i] + "'");
            reached += "." + names[i];
            if (it->second.kind == FieldNamesOf::Kind::Reference)
                throw OverrideError(where + ": " + reached + " refers to an object, which --set cannot change");
            if (i + 1 < names.size() && it->second.kind != FieldNamesOf::Kind::Record)
                throw OverrideError(where + ": " + reached + " is not a record with fields of its own");
            level = &it->second.inner;
        }

        // The false makes the parser return a discarded value instead of throwing. So 30 becomes a
        // number and "30" in quotes a string, while a word such as fast does not parse and is kept
        // as text.
        json value = json::parse(valueText, nullptr, false);
        if (value.is_discarded()) value = valueText;  // a bare word is a string
        e.fields = value;
        // Wraps from the innermost name outwards and stops before names[0], the component. For
        // C.a.b=5 it builds {"b": 5}, then {"a": {"b": 5}}.
        for (size_t i = names.size(); i-- > 1;) e.fields = json{{names[i], e.fields}};
        // A value the field refuses stops here, with the scene file's own message. Warnings wait
        // for the real components: the probe's other fields are only defaults.
        try {
            logging::Capture probeWarnings;
            scenefile::ReadRecord(e.fields, where, assets_, [&](FieldVisitor& v) { probe->Fields(v); });
        } catch (const AssetError& err) {
            // Changes the type so that callers can tell a bad --set from other failures: Run
            // returns 2 for an OverrideError and 1 for other exceptions.
            throw OverrideError(err.what());
        }
        entries_.push_back(std::move(e));
    }
}

void Overrides::Apply(Scene& scene) const {
    // Growing the vector leaves existing marks alone, so a match in an earlier scene still counts.
    applied_.resize(entries_.size(), false);
    // Entries run in the order given, so the later of two for the same field wins.
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        std::vector<Component*> targets;
        auto collect = [&](SceneObject& o) {
            for (const auto& c : o.components())
                if (c->typeName() == e.component) targets.push_back(c.get());
        };
        // A scene without the object or component is left alone: the first scene only hands
        // over to the level. CheckEachApplied tells when an entry found nothing anywhere.
        if (!e.path.empty()) {
            if (SceneObject* o = scene.FindByPath(e.path)) collect(*o);
        } else {
            for (SceneObject* o : scene.objects()) collect(*o);
        }
        if (targets.empty()) continue;
        applied_[i] = true;
        for (Component* c : targets) {
            try {
                scenefile::ReadRecord(e.fields, "--set " + e.text, assets_, [c](FieldVisitor& v) { c->Fields(v); });
            } catch (const AssetError& err) {
                throw OverrideError(err.what());
            }
        }
    }
}

void Overrides::CheckEachApplied(const Scene& scene) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The size test covers the case where Apply has not run and there are no marks yet.
        if (i < applied_.size() && applied_[i]) continue;
        const Entry& e = entries_[i];
        if (e.path.empty())
            throw OverrideError("--set " + e.text + ": no object of scene " + scene.name() + " carries " + e.component);
        // Separates a path that leads nowhere from an object that lacks the component. Both are
        // judged in the scene passed in, though the marks cover all scenes so far.
        if (!scene.FindByPath(e.path)) throw OverrideError("--set " + e.text + ": no object at '" + e.path + "'");
        throw OverrideError("--set " + e.text + ": '" + e.path + "' carries no " + e.component);
    }
}

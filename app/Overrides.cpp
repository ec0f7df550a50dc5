/*
 * Applies --set entries to components through scenefile::ReadRecord. The constructor makes the
 * checks that need no scene: it splits each entry, walks the component's schema and tries the
 * value on a throwaway component, then keeps the fields as nested JSON. Apply reads them into the
 * matching components of a scene and may run for several scenes, marking in applied_ the entries
 * that found a target. CheckEachApplied belongs after the last Apply, as it throws for the first
 * entry without a mark.
 */
#include "app/Overrides.h"

#include <map>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/JsonText.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Schema.h"

using nlohmann::json;

namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
    // Starts with one empty part, so the result is never empty and its first element may be read
    // unchecked. "A." gives "A" and an empty part, which the constructor refuses.
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Names from the command line as a message shows them.
std::string Shown(const std::string& name) { return numbers::Shorten(name, 60); }
std::string DidYouMean(const std::string& near) { return near.empty() ? "" : " (did you mean " + near + "?)"; }

// A value is JSON, or else a bare word taken as a string; what starts like JSON but is not is
// refused with the fault, so [1e400] is not read as the text "[1e400]".
json ReadValue(const std::string& text, const std::string& where) {
    // Parses without exceptions, so a failure comes back as a discarded value: true becomes a
    // boolean, 2 a number, and the bare word fast falls through to a string.
    json value = json::parse(text, nullptr, false);
    if (!value.is_discarded()) return value;
    const auto first = text.find_first_not_of(" \t");
    if (first != std::string::npos && std::string_view("[{\"-0123456789").find(text[first]) != std::string_view::npos) {
        try {
            // Parses again only for the exception, whose message says what is wrong with the text.
            jsontext::Parse(text, "the value");
        } catch (const AssetError& err) {
            throw OverrideError(where + ": " + err.what());
        }
    }
    return text;
}

}  // namespace

Overrides::Overrides(const std::vector<std::string>& entries, Assets& assets) : assets_(assets) {
    for (const std::string& text : entries) {
        const std::string where = "--set " + Shown(text);
        const auto eq = text.find('=');
        if (eq == std::string::npos) throw OverrideError(where + ": expected Component.field=value");
        std::string lhs = text.substr(0, eq);
        const std::string valueText = text.substr(eq + 1);
        Entry e;
        e.text = text;
        // Only the part left of '=' is searched, so a colon in the value does no harm. The last
        // colon counts, which lets the path itself contain colons.
        if (const auto colon = lhs.rfind(':'); colon != std::string::npos) {
            e.path = lhs.substr(0, colon);
            lhs = lhs.substr(colon + 1);
            if (e.path.empty()) throw OverrideError(where + ": the object path before ':' is empty");
        }
        const std::vector<std::string> names = Split(lhs, '.');
        e.component = names[0];
        if (names.size() < 2 || e.component.empty())
            throw OverrideError(where + ": expected Component.field=value");
        for (const std::string& n : names)
            if (n.empty()) throw OverrideError(where + ": a field name is empty");

        // Creating the component shows that its name is registered and gives the value something
        // to be tried on. It is dropped at the end of this round.
        std::unique_ptr<Component> probe = ComponentRegistry::Instance().Create(e.component);
        if (!probe) {
            const std::string near = schema::Nearest(ComponentRegistry::Instance().Names(), e.component);
            throw OverrideError(where + ": unknown component '" + Shown(e.component) + "'" + DidYouMean(near));
        }
        const schema::Fields* level = schema::Of(e.component);
        std::string reached = e.component;
        // Follows the names down the schema, one level per name. reached grows alongside, so a
        // message names the exact spot, such as Gun.barrel for a fault inside that record.
        for (size_t i = 1; i < names.size(); ++i) {
            const schema::Field* f = level ? schema::Find(*level, names[i]) : nullptr;
            if (!f)
                throw OverrideError(where + ": " + Shown(reached) + " has no field '" + Shown(names[i]) + "'" +
                                    DidYouMean(level ? schema::NearestField(*level, names[i]) : ""));
            reached += "." + f->name;
            if (f->isReference())
                throw OverrideError(where + ": " + Shown(reached) + " refers to an object, which --set cannot change");
            // Only a record can have a further name after it; the last name may be a field of
            // another type, or a whole record.
            if (i + 1 < names.size() && f->type != "record")
                throw OverrideError(where + ": " + Shown(reached) + " is not a record with fields of its own");
            level = &f->fields;
        }

        json value = ReadValue(valueText, where);
        e.fields = value;
        // Wraps from the inside out and stops before names[0], the component. Gun.barrel.size=2
        // first becomes {"size": 2}, then {"barrel": {"size": 2}}.
        for (size_t i = names.size(); i-- > 1;) e.fields = json{{names[i], e.fields}};
        // A value the field refuses stops here, with the scene file's own message. Warnings wait
        // for the real components: the probe's other fields are only defaults.
        try {
            logging::Capture probeWarnings;
            scenefile::ReadRecord(e.fields, where, assets_, [&](FieldVisitor& v) { probe->Fields(v); },
                                  schema::Of(e.component));
        } catch (const AssetError& err) {
            throw OverrideError(err.what());
        }
        entries_.push_back(std::move(e));
    }
}

void Overrides::Apply(Scene& scene) const {
    // Resizing to the same length keeps the marks of earlier scenes, so an entry that matched once
    // stays marked.
    applied_.resize(entries_.size(), false);
    // Entries run in command-line order, so of two that set the same field the later one wins.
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
                scenefile::ReadRecord(e.fields, "--set " + Shown(e.text), assets_, [c](FieldVisitor& v) { c->Fields(v); },
                                      schema::Of(e.component));
            } catch (const AssetError& err) {
                // Turned into the error type the constructor throws too, so a caller has one type
                // to expect from --set.
                throw OverrideError(err.what());
            }
        }
    }
}

void Overrides::CheckEachApplied(const Scene& scene) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The length is tested first because applied_ may still be empty if Apply has not run;
        // every entry then counts as not applied.
        if (i < applied_.size() && applied_[i]) continue;
        const Entry& e = entries_[i];
        if (e.path.empty())
            throw OverrideError("--set " + Shown(e.text) + ": no object of scene " + scene.name() + " carries " + e.component);
        // Tells a path that leads nowhere from an object that lacks the component, judged by the
        // scene passed in.
        if (!scene.FindByPath(e.path)) throw OverrideError("--set " + Shown(e.text) + ": no object at '" + Shown(e.path) + "'");
        throw OverrideError("--set " + Shown(e.text) + ": '" + Shown(e.path) + "' carries no " + e.component);
    }
}

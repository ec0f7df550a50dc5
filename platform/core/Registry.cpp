/*
 * Links names to factories and types to names in two maps behind one shared instance, which is
 * built on first use. Add fills both; the lookups read one map each and answer an unknown key with
 * null or "?".
 */
#include "platform/core/Registry.h"

#include "platform/core/Component.h"

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::Add(const std::string& name, std::type_index type, Factory factory) {
    // Adding a name again assigns over the stored factory, so a pointer taken earlier from
    // FactoryFor then reaches the new one.
    byName_[name] = std::move(factory);
    byType_.insert_or_assign(type, name);
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second();
}

const std::string& ComponentRegistry::NameOf(std::type_index type) const {
    static const std::string unknown = "?";
    auto it = byType_.find(type);
    return it == byType_.end() ? unknown : it->second;
}

const ComponentRegistry::Factory* ComponentRegistry::FactoryFor(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    out.reserve(byName_.size());
    for (const auto& [name, factory] : byName_) out.push_back(name);
    return out;
}

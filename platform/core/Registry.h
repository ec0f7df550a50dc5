#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"

// Every component type, registered once under the name scene files and dumps use.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    void Register(const std::string& name) {
        Add(name, typeid(T), [] { return std::unique_ptr<Component>(MakeComponent<T>()); });
    }
    using Factory = std::function<std::unique_ptr<Component>()>;
    void Add(const std::string& name, std::type_index type, Factory factory);
    std::unique_ptr<Component> Create(const std::string& name) const;  // null when unknown
    // The maker of a type, null when unknown; it stays valid for the program's life.
    const Factory* FactoryFor(const std::string& name) const;
    bool Has(const std::string& name) const { return byName_.count(name) != 0; }
    const std::string& NameOf(std::type_index type) const;  // "?" when unregistered
    // Every registered name, in order.
    std::vector<std::string> Names() const;

    // Physics layers by name, stated once by whoever puts objects on them; the schema lists them
    // so the level's generators use the same numbers.
    void NameLayer(const std::string& name, int layer) { layers_[name] = layer; }
    const std::map<std::string, int>& layerNames() const { return layers_; }

private:
    std::map<std::string, Factory> byName_;
    std::map<std::type_index, std::string> byType_;
    std::map<std::string, int> layers_;
};

// Registers the engine layer's own components (transform, colliders, renderers, UI, ...).
void RegisterPlatformComponents();

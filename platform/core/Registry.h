#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

class Component;

// Every component type, registered once under the name scene files and dumps use.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    void Register(const std::string& name) {
        Add(name, typeid(T), [] { return std::unique_ptr<Component>(new T()); });
    }
    void Add(const std::string& name, std::type_index type, std::function<std::unique_ptr<Component>()> factory);
    std::unique_ptr<Component> Create(const std::string& name) const;  // null when unknown
    bool Has(const std::string& name) const { return byName_.count(name) != 0; }
    const std::string& NameOf(std::type_index type) const;  // "?" when unregistered

private:
    std::map<std::string, std::function<std::unique_ptr<Component>()>> byName_;
    std::map<std::type_index, std::string> byType_;
};

// Registers the engine layer's own components (transform, colliders, renderers, UI, ...).
void RegisterPlatformComponents();

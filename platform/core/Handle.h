#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

class SceneObject;

// Identity of anything a handle can point at (scene objects and components). Index plus
// generation; index 0 is the null handle.
struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const HandleId&) const = default;
    explicit operator bool() const { return index != 0; }
};

// Base of everything that weak handles can point at. The table entry lives from construction
// to destruction; a handle to a destroyed entity reads as absent.
class Entity {
public:
    Entity();
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    HandleId handleId() const { return id_; }
    // The entity a handle names, or null once it is gone. Inline: every Ref read comes here.
    static Entity* Resolve(HandleId id);
    // Entities destroyed so far: while it stands still, no handle has gone absent.
    static uint64_t destroyedCount();

private:
    HandleId id_;
};

namespace handles {
struct Slot {
    Entity* target = nullptr;
    uint32_t generation = 1;
};
// One table for the process: the game runs on one thread, and handles must resolve without a
// scene at hand (a component keeps them in plain fields).
struct Table {
    std::vector<Slot> slots{1};  // slot 0 is null
    std::vector<uint32_t> free;
    uint64_t destroyed = 0;
};
inline Table& table() {
    static Table t;
    return t;
}
}  // namespace handles

inline uint64_t Entity::destroyedCount() { return handles::table().destroyed; }

inline Entity* Entity::Resolve(HandleId id) {
    const std::vector<handles::Slot>& slots = handles::table().slots;
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const handles::Slot& s = slots[id.index];
    return s.generation == id.generation ? s.target : nullptr;
}

// A weak handle: reads as absent once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Entity*>(target)->handleId() : HandleId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : id_(other.id()) {}

    T* get() const { return static_cast<T*>(Entity::Resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    HandleId id() const { return id_; }
    void reset() { id_ = {}; }
    bool operator==(const Ref& other) const { return id_ == other.id_; }
    bool operator==(std::nullptr_t) const { return !alive(); }

    // For the field system: set the raw identity.
    static Ref FromId(HandleId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

private:
    HandleId id_;
};

#include "platform/core/Handle.h"

#include <vector>

namespace {
struct Slot {
    Entity* target = nullptr;
    uint32_t generation = 1;
};

// One table for the process: the game runs on one thread, and handles must resolve without a
// scene at hand (a component keeps them in plain fields).
struct Table {
    std::vector<Slot> slots{1};  // slot 0 is null
    std::vector<uint32_t> free;
};

Table& table() {
    static Table t;
    return t;
}
}  // namespace

Entity::Entity() {
    Table& t = table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].target = this;
    id_ = {index, t.slots[index].generation};
}

Entity::~Entity() {
    Table& t = table();
    Slot& s = t.slots[id_.index];
    s.target = nullptr;
    ++s.generation;
    t.free.push_back(id_.index);
}

Entity* Entity::Resolve(HandleId id) {
    if (id.index == 0) return nullptr;
    const Table& t = table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.target : nullptr;
}

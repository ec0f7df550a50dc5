/*
 * Gives an entity its slot in the shared handle table and returns the slot for reuse on
 * destruction.
 */
#include "platform/core/Handle.h"

using handles::Table;

Entity::Entity() {
    Table& t = handles::table();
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
    Table& t = handles::table();
    handles::Slot& s = t.slots[id_.index];
    s.target = nullptr;
    // An old handle still holding generation 1 won't match the slot's next owner.
    ++s.generation;
    t.free.push_back(id_.index);
    ++t.destroyed;
}

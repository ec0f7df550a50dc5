#pragma once
#include "platform/core/Component.h"

// The claim a manager makes on its static Instance when it is created: when Instance holds no
// living object, `self` stores itself; otherwise the newcomer destroys its own scene object.
// True when `self` is now the instance.
template <class T>
bool ClaimInstance(Ref<T>& instance, T& self) {
    if (instance && instance.get() != &self) {
        self.Destroy(self.object());
        return false;
    }
    instance = &self;
    return true;
}

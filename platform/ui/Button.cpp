#include "platform/ui/Button.h"

#include "platform/base/Log.h"

bool Button::Click() {
    if (action.empty()) return false;
    SceneObject* t = target.get();
    if (t) {
        for (const auto& c : t->components())
            if (!c->destroyPending() && InvokeAction(*c, action, argument)) return true;
    }
    // A click that does nothing is a broken scene; say so rather than fail silently.
    logging::Warning("button " + object().path() + ": " + (t ? "no component of " + t->path() : std::string("no target")) +
                     " takes the action '" + action + "'");
    return false;
}

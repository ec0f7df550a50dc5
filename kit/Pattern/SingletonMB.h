#pragma once
#include <algorithm>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace Zephyr::Pattern {

// Base of a component a scene holds once, reachable through T::Instance(). The object is found
// lazily, at the first read, not registered when created; a destroyed one is looked up again.
template <class T>
class SingletonMB : public Component {
public:
    // The one live object of type T in the scene, or null.
    static T* Instance() {
        std::lock_guard<std::mutex> guard(_lock);
        if (T* found = _instance.get(); found && !Gone(found)) return found;
        _instance = Search();
        if (CountLive() >= 2) {
            logging::Warning("There is more than one manager of this type in this scene : " + TypeName());
            return _instance.get();
        }
        return _instance.get();
    }

    // Sets the active flag of the scene object of Instance(), if there is one.
    static void SetActive(bool _Active) {
        if (T* t = Instance()) t->object().SetActive(_Active);
    }

    // Runs when the application quits.
    void OnApplicationQuit() override { _isQuitting = true; }

protected:
    SingletonMB() {
        std::lock_guard<std::mutex> guard(_lock);
        Created().push_back(this);
    }
    ~SingletonMB() override {
        std::lock_guard<std::mutex> guard(_lock);
        auto& all = Created();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }

    void OnDestroyed() override { OnDestroySpecific(); }
    // For subclasses: the object is being destroyed.
    virtual void OnDestroySpecific() {}

private:
    // Every constructed object of the type, in creation order; those on a live, active scene
    // object are what a search finds.
    static std::vector<SingletonMB*>& Created() {
        static std::vector<SingletonMB*> all;
        return all;
    }
    // Being destroyed counts as destroyed already.
    static bool Gone(const SingletonMB* c) { return c->destroyPending() || c->object().destroyPending(); }
    static bool Findable(SingletonMB* c) { return c->attached() && !Gone(c) && c->object().activeInHierarchy(); }
    static T* Search() {
        for (SingletonMB* c : Created())
            if (Findable(c)) return static_cast<T*>(c);
        return nullptr;
    }
    static size_t CountLive() {
        return static_cast<size_t>(std::count_if(Created().begin(), Created().end(), Findable));
    }
    static std::string TypeName() {
        const std::string& registered = ComponentRegistry::Instance().NameOf(typeid(T));
        return registered != "?" ? registered : typeid(T).name();
    }

    static inline Ref<T> _instance;
    static inline std::mutex _lock;
    static inline bool _isQuitting = false;
};

}  // namespace Zephyr::Pattern

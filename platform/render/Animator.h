#pragma once
#include <map>
#include <string>

#include "platform/core/Object.h"

// An animation controller: named bool and trigger parameters, and states played by name.
class Animator final : public Component {
public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void SetTrigger(const std::string& name) { triggers_[name] = true; }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    bool triggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
    // Plays a state from a normalised time (0 start, 1 end).
    void Play(const std::string& state, int layer, float normalizedTime) {
        state_ = state;
        layer_ = layer;
        stateTime_ = normalizedTime;
    }
    const std::string& state() const { return state_; }

    void Fields(FieldVisitor& f) override { f.Field("state", state_); }

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
    std::string state_;
    int layer_ = 0;
    float stateTime_ = 0;
};

void RegisterAnimatorComponent();

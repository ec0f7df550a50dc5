/*
 * Plays keyframed states on an object and its children as offsets from a rest pose taken when the
 * tracks are bound. Bind resolves tracks into joints once. After that, each late frame advances
 * the layers' times, chooses a state per layer from triggers, bools and defaults, samples its
 * tracks and writes the changed properties. Parameter changes and Play wake that frame hook, and
 * it goes back to sleep once neither the choice nor the pose can change by itself.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace {

// Interpolates linearly between the keys around t and holds the end values outside them. Needs at
// least one key, in time order. Keys at 0 and 2 with values 0 and 10 give 2.5 at t = 0.5.
Vec3 Sample(const std::vector<Animator::Key>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    for (size_t k = 1; k < keys.size(); ++k)
        if (t < keys[k].time) {
            const Animator::Key &a = keys[k - 1], &b = keys[k];
            // Here a.time <= t < b.time, so the divisor is above zero even when other keys share a
            // time.
            return glm::mix(a.value, b.value, (t - a.time) / (b.time - a.time));
        }
    return keys.back().value;
}

}  // namespace

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// Setting the value it already has wakes nothing. The first set of a name wakes even for false,
// although GetBool reads an unset name as false too.
void Animator::SetBool(const std::string& name, bool value) {
    auto [it, added] = bools_.try_emplace(name, value);
    if (!added) {
        if (it->second == value) return;
        it->second = value;
    }
    WakeHooks(kLateFrameHook);
}

// The trigger stays pending until a state takes it in Choose or ResetTrigger removes it.
void Animator::SetTrigger(const std::string& name) {
    triggers_.insert(name);
    WakeHooks(kLateFrameHook);
}

void Animator::ResetTrigger(const std::string& name) {
    if (triggers_.erase(name)) WakeHooks(kLateFrameHook);
}

// Starts the first state of that name on the layer as if by an event, so it holds against its own
// bool until played through. normalizedTime is a fraction of the duration: 0.5 of a 2 second state
// starts at 1 second.
void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    WakeHooks(kLateFrameHook);
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName && states[i].layer == layer) {
            Layer& l = layers_[layer];
            Enter(l, static_cast<int>(i), true, normalizedTime * std::max(states[i].duration, 0.0f));
            l.fresh = true;
            return;
        }
    // Warned once per state name, whatever the layer.
    if (warned_.insert("play " + stateName).second)
        logging::Warning("Animator on " + object().path() + ": no state '" + stateName + "' on layer " +
                         std::to_string(layer));
}

const std::string& Animator::currentState(int layer) const {
    static const std::string none;
    auto it = layers_.find(layer);
    if (it == layers_.end() || it->second.state < 0) return none;
    return states[static_cast<size_t>(it->second.state)].name;
}

void Animator::OnCreate() { Bind(); }

// Walks down child names separated by slashes, taking the first child that matches. An empty path
// is the animator's own transform, and empty segments are skipped, so "a//b" equals "a/b".
Transform* Animator::FindTarget(const std::string& path) const {
    Transform* t = &transform();
    size_t start = 0;
    while (t && start < path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        start = slash + 1;
        if (name.empty()) continue;
        const auto& children = t->children();
        auto it = std::find_if(children.begin(), children.end(),
                               [&](Transform* c) { return c->object().name() == name; });
        t = it == children.end() ? nullptr : *it;
    }
    return t;
}

void Animator::Bind() {
    joints_.clear();
    bound_.clear();
    moving_.assign(states.size(), false);
    for (size_t s = 0; s < states.size(); ++s) {
        // Creates the layer's entry, so that OnLateFrame visits it before anything was played on
        // it.
        layers_[states[s].layer];
        for (size_t k = 0; k < states[s].tracks.size(); ++k) {
            const Track& track = states[s].tracks[k];
            // Named only when there is something to say: a path costs a look at the whole scene.
            const auto where = [&] { return "Animator on " + object().path() + ", state '" + states[s].name + "': "; };
            Property property;
            if (track.property == "localPosition")
                property = Property::Position;
            else if (track.property == "localEulerAngles")
                property = Property::Euler;
            else if (track.property == "localScale")
                property = Property::Scale;
            else {
                logging::Warning(where() + "unknown property '" + track.property + "'");
                continue;
            }
            Transform* target = FindTarget(track.target);
            if (!target) {
                logging::Warning(where() + "no child '" + track.target + "'");
                continue;
            }
            // One joint per transform: tracks of several states or layers on the same child share
            // one rest pose.
            auto it = std::find_if(joints_.begin(), joints_.end(), [&](const Joint& j) { return j.transform.get() == target; });
            if (it == joints_.end()) {
                Joint j;
                j.transform = target;
                j.rest = {target->localPosition(), target->localRotation(), target->localScale()};
                joints_.push_back(j);
                it = joints_.end() - 1;
            }
            // Marked even for a track without keys, so that property is held at its rest value.
            it->moves[static_cast<int>(property)] = true;
            // The joint is kept as an index because joints_ may still grow and move its elements.
            bound_.push_back({static_cast<size_t>(it - joints_.begin()), property, s, k});
            if (!track.keys.empty()) moving_[s] = true;
        }
    }
}

void Animator::Enter(Layer& layer, int state, bool byEvent, float time) {
    layer.state = state;
    layer.time = time;
    layer.byEvent = byEvent;
}

// A looping state never ends. The small tolerance absorbs rounding in the summed frame times.
// Needs a layer that has a state.
bool Animator::PlayedThrough(const Layer& layer) const {
    const State& s = states[static_cast<size_t>(layer.state)];
    return !s.loop && layer.time + 1e-6f >= s.duration;
}

// Whether time alone can no longer change this layer's pose or its choice of state.
bool Animator::AtRest(const Layer& layer) const {
    if (layer.state < 0) return true;
    const auto index = static_cast<size_t>(layer.state);
    const State& s = states[index];
    const bool over = layer.time >= std::max(s.duration, 0.0f);
    // A state entered by an event holds until played through: until then time decides.
    if (layer.byEvent && !s.loop && !over) return false;
    if (index >= moving_.size() || !moving_[index]) return true;
    // Past the end the clamped time stays put; a loop of no length shows its start for ever.
    return (!s.loop || s.duration <= 0) && over;
}

// List order is priority: the first state of the layer whose trigger is pending or whose bool
// matches wins, and the default comes last.
void Animator::Choose(int layerId, Layer& layer) {
    for (size_t i = 0; i < states.size(); ++i) {
        const State& s = states[i];
        const int index = static_cast<int>(i);
        if (s.layer != layerId) continue;
        if (!s.trigger.empty() && triggers_.count(s.trigger)) {
            // Only noted here and erased after all layers have chosen, so one trigger can start
            // states on several layers in the same frame.
            consumed_.insert(s.trigger);
            Enter(layer, index, true);
            return;
        }
        // An event state still running stops the search here. States listed before it can
        // interrupt it; those after it are not reached, and their triggers stay pending.
        if (index == layer.state && layer.byEvent && !PlayedThrough(layer)) return;
        if (s.trigger.empty() && !s.boolName.empty() && GetBool(s.boolName) == s.boolValue) {
            // A state already playing keeps its time. From here on its bool holds it, not the
            // event.
            if (index != layer.state) Enter(layer, index, false);
            layer.byEvent = false;
            return;
        }
    }
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].layer == layerId && states[i].isDefault) {
            if (layer.state != static_cast<int>(i)) Enter(layer, static_cast<int>(i), false);
            return;
        }
    // Without a state the layer adds nothing, and its joints show their rest pose.
    layer.state = -1;
}

void Animator::OnLateFrame() {
    // A state started by Play() since the last frame shows its starting time first.
    const float dt = time().frameTime();
    for (auto& [id, layer] : layers_) {
        if (layer.state >= 0 && !layer.fresh) layer.time += dt;
        layer.fresh = false;
    }
    consumed_.clear();
    bool resting = true;
    for (auto& [id, layer] : layers_) {
        const int was = layer.state;
        const bool wasByEvent = layer.byEvent;
        Choose(id, layer);
        resting = resting && layer.state == was && layer.byEvent == wasByEvent && AtRest(layer);
    }
    // A trigger that restarts the current state can leave state and byEvent as they were, so
    // consumption is checked separately.
    resting = resting && consumed_.empty();
    for (const std::string& t : consumed_) triggers_.erase(t);

    // Starting from rest each frame keeps offsets from piling up and returns properties that no
    // active state moves.
    for (Joint& j : joints_) j.now = j.rest;
    for (const auto& [id, layer] : layers_) {
        if (layer.state < 0) continue;
        const State& s = states[static_cast<size_t>(layer.state)];
        // At time 2.5 with duration 1, a loop samples 0.5 and a single run stays at 1. A negative
        // duration counts as 0, which keeps the clamp's bounds in order.
        const float t = s.loop && s.duration > 0 ? std::fmod(layer.time, s.duration)
                                                 : std::clamp(layer.time, 0.0f, std::max(s.duration, 0.0f));
        for (const Bound& b : bound_) {
            if (b.state != static_cast<size_t>(layer.state)) continue;
            const std::vector<Key>& keys = s.tracks[b.track].keys;
            if (keys.empty()) continue;
            const Vec3 v = Sample(keys, t);
            Joint& j = joints_[b.joint];
            // Keys are relative to rest: rest x 2 with key 0.5 gives position 2.5 but scale 1.
            // Each result is built from rest, so when two layers move the same property the last
            // one applied replaces the other.
            switch (b.property) {
                case Property::Position: j.now.position = j.rest.position + v; break;
                case Property::Euler: j.now.rotation = j.rest.rotation * math::FromEuler(v); break;
                case Property::Scale: j.now.scale = j.rest.scale * v; break;
            }
        }
    }
    // Unchanged values are not written, so resting children keep their transform versions.
    for (const Joint& j : joints_) {
        Transform* tr = j.transform.get();
        if (!tr) continue;
        if (j.moves[0] && tr->localPosition() != j.now.position) tr->SetLocalPosition(j.now.position);
        if (j.moves[1] && tr->localRotation() != j.now.rotation) tr->SetLocalRotation(j.now.rotation);
        if (j.moves[2] && tr->localScale() != j.now.scale) tr->SetLocalScale(j.now.scale);
    }
    // The same choice from the same parameters, and a pose that no longer moves with time:
    // every frame to come would show this one again.
    if (resting) SleepHooks(kLateFrameHook);
}

// With true, saves the current pose and shows the rest pose; with false, puts the saved pose back.
// Calls must alternate, since a second true would save the rest pose itself.
void Animator::ShowRestPose(bool rest) {
    if (rest) shown_.clear();
    for (size_t i = 0; i < joints_.size(); ++i) {
        const Joint& j = joints_[i];
        Transform* tr = j.transform.get();
        // A joint whose transform is gone still gets an entry, so that shown_ keeps the same
        // indices as joints_.
        if (rest) shown_.push_back(tr ? Pose{tr->localPosition(), tr->localRotation(), tr->localScale()} : Pose{});
        if (!tr || (!rest && i >= shown_.size())) continue;
        const Pose& p = rest ? j.rest : shown_[i];
        if (j.moves[0]) tr->SetLocalPosition(p.position);
        if (j.moves[1]) tr->SetLocalRotation(p.rotation);
        if (j.moves[2]) tr->SetLocalScale(p.scale);
    }
    if (!rest) shown_.clear();
}

void RegisterAnimatorComponent() { ComponentRegistry::Instance().Register<Animator>("Animator"); }

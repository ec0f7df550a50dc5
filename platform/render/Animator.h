#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Object.h"

// Simple procedural motion of named children, so models look alive without skeletons: a list of
// states, each moving children's local position, Euler angles or scale through keyed values.
// Bool and trigger parameters pick the state; Play() starts one by name.
//
// Each frame, per layer, the first state in list order that holds is shown: a bool state while
// its bool has the wanted value; a trigger state when its trigger is set (this restarts it and
// consumes the trigger); a state entered by a trigger or by Play() until it has played through
// (for ever when it loops). So only a state listed before a playing one cuts it short. When none
// holds, the layer shows its default state, or else the rest pose. A non-looping bool state
// that has played through keeps its last pose while its bool holds.
//
// Keys are relative to the rest pose, the children's pose when the Animator is created:
// position keys are offsets, Euler keys turn the child about its own rest axes, scale keys
// multiply. Layers are applied in ascending order; a higher layer's track replaces a lower one's
// on the same child and property. The Animator owns the properties its tracks name: it writes
// them every frame it is enabled (a disabled Animator holds its pose).
//
// When every layer has come to rest (the rest pose, a state that moves nothing, or one that
// does not loop played through) and nothing changed in the frame, the pose cannot change until a parameter does:
// the Animator then stops working per frame until SetBool, SetTrigger, ResetTrigger or Play
// changes something. While it rests it does not write its children, so a property it owns
// that something else moved stays as moved until then.
class Animator final : public Component {
public:
    struct Key {
        float time = 0;  // seconds from the state's start
        Vec3 value{0};
        void Fields(FieldVisitor& f) {
            BD_FIELDS(f, time, value);
        }
    };
    struct Track {
        std::string target;                       // child path from the Animator's object ("" is itself)
        std::string property = "localEulerAngles";  // or "localPosition", "localScale"
        std::vector<Key> keys;                    // in time order, interpolated linearly
        void Fields(FieldVisitor& f) {
            BD_FIELDS(f, target, property, keys);
        }
    };
    struct State {
        std::string name;
        int layer = 0;
        float duration = 1;  // seconds
        bool loop = false;
        bool isDefault = false;  // shown when nothing else holds on its layer
        std::string trigger;     // entered when this trigger is set
        std::string boolName;    // else held while this bool equals boolValue
        bool boolValue = true;
        std::vector<Track> tracks;
        void Fields(FieldVisitor& f) {
            BD_FIELDS(f, name, layer, duration, loop);
            f.Field("default", isDefault);
            BD_FIELDS(f, trigger);
            f.Field("bool", boolName);
            BD_FIELDS(f, boolValue, tracks);
        }
    };

    std::vector<State> states;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Stays set until a state consumes it or ResetTrigger clears it.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool triggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
    // Starts a state of `layer` at normalizedTime x its duration; it holds until played through.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
    // The state shown on a layer; empty for the rest pose.
    const std::string& currentState(int layer = 0) const;

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, states); }
    // For a dump that is to load back (the run kept): true puts the children it moves at their
    // rest pose, which a new animator binds to, and false puts them back as they were shown.
    void ShowRestPose(bool rest);

private:
    void OnCreate() override;
    // After the frame hooks and routines, so parameters set anywhere in the frame show at once.
    void OnLateFrame() override;

    enum class Property { Position, Euler, Scale };
    struct Pose {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
    };
    // A child some track moves.
    struct Joint {
        Ref<Transform> transform;
        Pose rest, now;
        bool moves[3] = {false, false, false};  // by Property
    };
    struct Bound {
        size_t joint;
        Property property;
        size_t state, track;
    };
    struct Layer {
        int state = -1;  // index into states, -1 for the rest pose
        float time = 0;
        bool byEvent = false;  // entered by a trigger or Play(): holds until played through
        bool fresh = false;    // started by Play() since the last frame
    };

    void Bind();
    void Choose(int layerId, Layer& layer);
    void Enter(Layer& layer, int state, bool byEvent, float time = 0);
    bool PlayedThrough(const Layer& layer) const;
    // The layer shows the same pose every frame while its state and the parameters stay.
    bool AtRest(const Layer& layer) const;
    Transform* FindTarget(const std::string& path) const;

    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
    std::set<std::string> consumed_;
    std::map<int, Layer> layers_;
    std::vector<Joint> joints_;
    std::vector<Pose> shown_;  // the joints as shown while ShowRestPose(true) holds
    std::vector<Bound> bound_;
    std::vector<bool> moving_;  // by state: some bound track of it has keys
    std::set<std::string> warned_;
};

// Registers "Animator" with the component registry.
void RegisterAnimatorComponent();

#pragma once
#include <vector>

#include "platform/core/Component.h"

class Barrier;

// Owns the barrier slots (its children): builds the next unbuilt slot on request and keeps the
// list of standing barriers that enemies target.
class BarrierManager final : public Component {
public:
    static inline Ref<BarrierManager> Instance;

private:
    std::vector<Ref<Barrier>> AllBarriers;  // one per slot, in child order; built on the first frame

public:
    std::vector<Ref<Barrier>> ActiveBarriers;  // standing barriers, in the order they were built
    // A slot whose barrier fell may be built again (off: each slot is built once only).
    bool rebuildFallen = false;

    // True while one more barrier would still leave a slot over.
    bool CanAddBarrier() const;
    // Builds the first slot never built (or fallen, with rebuildFallen); does nothing when
    // there is none.
    void AddBarrier();
    // A paid barrier would be raised now: one is allowed and a slot is there for it.
    bool CanBuild() const;
    // A fallen barrier leaves the standing list and its slot is switched off.
    void RemoveBarrier(Barrier& barrier);

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    bool Buildable(const Barrier& barrier) const;
};

#pragma once
#include <vector>

#include "platform/core/Component.h"

class Barrier;

// Owns the barrier slots (its children): buying a barrier switches on the next unbuilt slot;
// a fallen barrier is switched off and its slot is never used again.
class BarrierManager final : public Component {
public:
    static inline Ref<BarrierManager> Instance;

    // Another barrier may stand: at most one less than the number of slots stand at once.
    bool CanAddBarrier() const;
    // Builds the first slot never built; nothing when every slot has been built.
    void AddBarrier();
    // Called by a barrier when it falls.
    void RemoveBarrier(Barrier& barrier);

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFirstFrame() override;

    std::vector<Ref<Barrier>> AllBarriers;  // one per slot, in child order

public:
    std::vector<Ref<Barrier>> ActiveBarriers;  // standing barriers, in build order
};

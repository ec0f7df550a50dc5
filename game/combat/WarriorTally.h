#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "game/combat/GuardController.h"

// Counts the warriors ever made by watching the army: each warrior is counted once, by its
// handle. The count is what a dump keeps; a level loaded back from one knows its army already.
class WarriorTally {
public:
    int made = 0;

    // Counts the warriors of `army` not seen before.
    void See(const std::vector<Ref<GuardController>>& army) {
        for (const Ref<GuardController>& w : army)
            if (w && seen_.insert(Key(*w)).second) ++made;
    }
    // The army a kept level came back with, which `made` counts already.
    void Know(const std::vector<Ref<GuardController>>& army) {
        for (const Ref<GuardController>& w : army)
            if (w) seen_.insert(Key(*w));
    }

private:
    static uint64_t Key(const GuardController& w) {
        return static_cast<uint64_t>(w.handleId().index) << 32 | w.handleId().generation;
    }
    std::set<uint64_t> seen_;
};

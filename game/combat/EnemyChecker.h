#pragma once
#include <algorithm>
#include <limits>
#include <vector>

#include "game/combat/NearestIndex.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Enemy;
class GuardController;

// The checker child of a unit: every frame it picks its parent's target afresh from the live
// rosters. A warrior's checker (type 0) turns to and shoots the nearest enemy; an enemy's
// (type 1) walks to and shoots the nearest barrier, warrior or the character.
class EnemyChecker final : public Component {
public:
    int type = 0;  // 0 warrior, 1 enemy, anything else idle

    // A new list of the same elements, nearest to `mesureFrom` first by 3D distance; equal
    // distances keep their order. Absent entries go last, in their order.
    template <class T>
    static std::vector<Ref<T>> SortByDistance(const std::vector<Ref<T>>& objects, Vec3 mesureFrom) {
        std::vector<Ref<T>> sorted = objects;
        const auto key = [&](const Ref<T>& r) {
            const T* o = r.get();
            return o ? glm::distance(PositionOf(*o), mesureFrom) : std::numeric_limits<float>::infinity();
        };
        std::stable_sort(sorted.begin(), sorted.end(), [&](const Ref<T>& a, const Ref<T>& b) { return key(a) < key(b); });
        return sorted;
    }

    // The element SortByDistance puts first, found in one pass without sorting: the first of
    // the nearest ones in list order. Null when no entry is present.
    template <class List>
    static auto NearestByDistance(const List& objects, Vec3 mesureFrom) -> decltype(objects.begin()->get()) {
        decltype(objects.begin()->get()) nearest = nullptr;
        float best = 0;
        for (const auto& r : objects) {
            auto* o = r.get();
            if (!o) continue;
            const float d = glm::distance(PositionOf(*o), mesureFrom);
            if (!nearest || d < best) {
                nearest = o;
                best = d;
            }
        }
        return nearest;
    }

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, type); }

private:
    void OnFirstFrame() override;
    void OnFrame() override;
    void StandDown();
    void WarriorStep();
    void EnemyStep();
    void Engage(Enemy& myEnemy, Transform& target);
    void GoToPlayer(Enemy& myEnemy);

    // The last picks from the rosters' grids, given back while nothing near them changed.
    NearestIndex<Enemy>::Choice enemyChoice_;
    NearestIndex<GuardController>::Choice warriorChoice_;

    template <class T>
    static Vec3 PositionOf(const T& unit) {
        if constexpr (std::is_same_v<T, Transform>)
            return unit.position();
        else
            return unit.transform().position();
    }
};

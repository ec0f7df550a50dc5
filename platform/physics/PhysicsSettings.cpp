/*
 * Edits the list of layer pairs that ignore each other and ties the component's life to the
 * physics mirror. SetLayersCollide changes only the list and does not call the mirror.
 */
#include "platform/physics/internal/PhysicsSettings.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/PhysicsMirror.h"

namespace {
bool IsLayer(int l) { return l >= 0 && l <= 31; }
bool IsPair(const std::vector<int>& p) { return p.size() == 2 && IsLayer(p[0]) && IsLayer(p[1]); }
}  // namespace

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (!IsLayer(a) || !IsLayer(b)) return;
    auto same = [a, b](const std::vector<int>& p) {
        return IsPair(p) && ((p[0] == a && p[1] == b) || (p[0] == b && p[1] == a));
    };
    // Both orders and any duplicates go before the push: with {3,5} and {5,3} stored,
    // SetLayersCollide(5, 3, false) leaves one {5,3}. Malformed entries stay.
    ignoredLayerPairs.erase(std::remove_if(ignoredLayerPairs.begin(), ignoredLayerPairs.end(), same), ignoredLayerPairs.end());
    if (!collide) ignoredLayerPairs.push_back({a, b});
}

void PhysicsSettings::OnCreate() {
    for (const auto& p : ignoredLayerPairs)
        if (!IsPair(p))
            logging::Warning("PhysicsSettings on '" + object().path() +
                             "': ignoredLayerPairs entries are two layers 0..31; one is skipped");
    scene().System<PhysicsWorld>().mirror().Add(*this);
}

void PhysicsSettings::OnDestroyed() {
    // The world may be absent by now, and then there is no mirror to leave.
    if (auto* w = scene().FindSystem<PhysicsWorld>()) w->mirror().Remove(*this);
}

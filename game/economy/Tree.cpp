/*
 * Turns chops into sound, effects, dropped gold and finally a felled tree. Chop leads to
 * DecreaseHealth, and that to DestroyTree once health reaches exactly 0.
 */
#include "game/economy/Tree.h"

#include "platform/core/Scene.h"

#include "game/flow/FeedbackManager.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

void Tree::Fields(FieldVisitor& f) {
    BD_FIELDS(f, treeHealth, spawns, mySpawntransform, gold, IsDead);
}

void Tree::OnFirstFrame() { gold = LoadTemplate("Gold"); }

void Tree::Chop() {
    engine().events().Tell("chop");
    if (FeedbackManager::Instance) FeedbackManager::Instance->Wood().play(*this);

    const auto hit = LoadTemplate("Hit");
    Destroy(InstantiateAt(*hit, transform().position() + Vec3(0, 1.5f, 0)), 3);

    DecreaseHealth();

    scene().tweens().ShakeScale(transform(), 0.8f, 0.2f, 10, 90, true);
}

void Tree::DecreaseHealth() {
    treeHealth -= 1;
    const int index = random().Range(0, static_cast<int>(spawns.size()));
    // With no drop points, index 0 fails this test and the chop costs health without dropping
    // anything. An entry whose reference is empty does the same.
    Transform* drop = index < static_cast<int>(spawns.size()) ? spawns[index].get() : nullptr;
    if (gold && drop) {
        SceneObject& piece = Instantiate(*gold, drop->position(), Quat(1, 0, 0, 0));
        piece.transform().Rotate(Vec3(0, static_cast<float>(random().Range(0, 180)), 0));
    }
    // Equality, not <=, fells the tree once: a further chop takes health to -1 and passes by. A
    // tree starting at 3 falls on the third chop.
    if (treeHealth == 0) DestroyTree();
}

void Tree::DestroyTree() {
    IsDead = true;
    engine().events().Tell("felled");
    // The spawn point is handed back before the tree that holds the reference is destroyed. The
    // smoke is an object of its own and outlasts the tree.
    if (GameManager::Instance) GameManager::Instance->ChestDestroyed(mySpawntransform);

    const auto smoke = LoadTemplate("Smoke");
    Destroy(InstantiateAt(*smoke, transform().position()), 3);

    Destroy(object());
}

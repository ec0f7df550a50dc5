#pragma once
#include <vector>

#include "game/flow/Planted.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

// A tree the character chops: every chop drops one "Gold" piece at a random drop point; the
// chop that empties its health fells it and hands its spawn point back to the game manager.
class Tree final : public Component, public Planted {
public:
    void PlantedOn(Ref<Transform> spot) override { mySpawntransform = spot; }
    // One hit of the character's chop cycle.
    void Chop();

    void Fields(FieldVisitor& f) override;

private:
    void OnFirstFrame() override;
    void DecreaseHealth();
    void DestroyTree();

    int treeHealth = 0;
    std::vector<Ref<Transform>> spawns;  // drop points

public:
    // The spawn point the game manager planted this tree on.
    Ref<Transform> mySpawntransform;

private:
    AssetRef<Template> gold;

public:
    // Set once, when the tree is felled; the character does not chop a dead tree.
    bool IsDead = false;
};

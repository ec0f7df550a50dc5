/*
 * Keeps the pile of money pieces and its dollar value in step: AddWood stacks a copy of the
 * "Money" template on top, and GiveMeWood takes the newest one off again. IsWood tells others
 * whether there is anything to take.
 */
#include "game/economy/CollectArea.h"

#include <string>

#include "game/common/Instance.h"
#include "platform/base/Numbers.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"

void CollectArea::Fields(FieldVisitor& f) {
    BD_FIELDS(f, sellText, IsWood, _woodStartPos, _woods, _dropItem, currentMoney);
}

void CollectArea::OnCreate() { ClaimInstance(Instance, *this); }

void CollectArea::OnFirstFrame() { _dropItem = LoadTemplate("Money"); }

void CollectArea::ShowMoney() {
    if (sellText) sellText->text = "$" + std::to_string(currentMoney);
}

void CollectArea::AddWood() {
    currentMoney = numbers::SaturatingAdd(currentMoney, 25);
    ShowMoney();
    IsWood = true;
    if (!_dropItem) return;

    SceneObject& piece = Instantiate(*_dropItem);
    Transform& t = piece.transform();
    // While stacked, a piece has its first child hidden and its collider off; GiveMeWood undoes
    // both.
    if (t.childCount() > 0) t.child(0).object().SetActive(false);
    float h = 0;
    if (auto* box = piece.Get<BoxCollider>()) {
        h = box->size->y;
        box->SetEnabled(false);
    }
    if (Transform* base = _woodStartPos.get()) {
        t.SetParent(base->parent(), false);
        t.SetLocalRotation(base->localRotation());
        t.SetLocalScale(base->localScale());
        // The piece is not in the list yet, so size() counts those below it: the third piece sits
        // 2 * h above the base.
        t.SetLocalPosition(base->localPosition() + Vec3(0, h * static_cast<float>(_woods.size()), 0));
    }
    _woods.push_back(&piece);
}

SceneObject* CollectArea::GiveMeWood() {
    SceneObject* piece = nullptr;
    if (!_woods.empty()) {
        currentMoney -= 25;
        ShowMoney();
        piece = _woods.back().get();
        _woods.pop_back();
        engine().events().Tell("money_taken", {{"left", static_cast<double>(_woods.size())}});
        if (piece) {
            Transform& t = piece->transform();
            if (t.childCount() > 0) t.child(0).object().SetActive(true);
            if (auto* box = piece->Get<BoxCollider>()) box->SetEnabled(true);
        }
        // Returning here leaves IsWood true while pieces remain; taking the last one, or finding
        // the pile empty, falls through and clears it.
        if (!_woods.empty()) return piece;
    }
    IsWood = false;
    return piece;
}

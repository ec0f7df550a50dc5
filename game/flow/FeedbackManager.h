/*
 * Gives game code one shared access point to a fixed set of feedback bundles. Callers go through
 * the static Instance, take a bundle by reference from its getter and play it. A new bundle needs
 * a member, a getter and an entry in Fields.
 */
#pragma once
#include "platform/core/Component.h"
#include "platform/core/FeedbackPlayer.h"

// The feedback hub: ten named bundles of sound, vibration and effects, made in the scene and
// played by game events, e.g. `FeedbackManager::Instance->Loot().play(*this)`.
class FeedbackManager final : public Component {
public:
    // Empty until a hub has claimed it, so callers test it first, as GameManager does when a
    // warrior spawns.
    static inline Ref<FeedbackManager> Instance;

    FeedbackPlayer& MobDie() { return _mobDie; }
    FeedbackPlayer& Loot() { return _loot; }
    FeedbackPlayer& GunShot() { return _gunShot; }
    FeedbackPlayer& ColorChange() { return _colorChange; }
    FeedbackPlayer& Fail() { return _fail; }
    FeedbackPlayer& Win() { return _win; }
    FeedbackPlayer& Wood() { return _wood; }
    FeedbackPlayer& MapOpen() { return _mapOpen; }
    FeedbackPlayer& CashOut() { return _cashOut; }
    FeedbackPlayer& ArrowShot() { return _arrowShot; }

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, _mobDie, _loot, _gunShot, _colorChange, _fail, _win, _wood, _mapOpen, _cashOut,
                  _arrowShot);
    }

private:
    void OnCreate() override;

    FeedbackPlayer _mobDie;
    FeedbackPlayer _loot;
    FeedbackPlayer _gunShot;
    FeedbackPlayer _colorChange;
    FeedbackPlayer _fail;
    FeedbackPlayer _win;
    FeedbackPlayer _wood;
    FeedbackPlayer _mapOpen;
    FeedbackPlayer _cashOut;
    FeedbackPlayer _arrowShot;
};

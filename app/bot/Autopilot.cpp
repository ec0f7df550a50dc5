#include "app/bot/Autopilot.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace {

Vec2 ButtonCentre(SceneObject& button) {
    if (auto* rect = button.Get<RectTransform>()) {
        Vec3 c[4];
        rect->WorldCorners(c);
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    const Vec3 p = button.transform().position();
    return {p.x, p.y};
}

SceneObject* CloseButton(Scene& scene) {
    for (Button* b : scene.FindAll<Button>())
        if (b->action == "UpgradePanelActive" && b->argument == "false" && b->object().activeInHierarchy())
            return &b->object();
    return nullptr;
}

// A card that waits for a tap to play on: a won stage's "Next", a title screen's "Play".
SceneObject* CardButton(Scene& scene) {
    for (Button* b : scene.FindAll<Button>())
        if ((b->action == "Next" || b->action == "Play") && b->object().activeInHierarchy()) return &b->object();
    return nullptr;
}

}  // namespace

Autopilot::Autopilot(Skill skill, uint64_t seed, std::optional<double> stopAt)
    : skill_(std::move(skill)),
      dice_(seed),
      eyes_(skill_),
      finger_(skill_, dice_),
      planner_(skill_, dice_),
      stopAt_(stopAt) {}

void Autopilot::BeforeFrame(Engine& engine) {
    Scene* scene = engine.scene();
    if (!scene) return;
    const double now = engine.time().gameTime();
    if (stopAt_ && now >= *stopAt_) {
        // The finger is lifted for good.
        finger_.Release(engine);
        doing_ = "stopped";
        return;
    }
    if (finger_.FinishTap(engine)) return;
    if (SceneObject* card = CardButton(*scene)) {
        finger_.Release(engine);
        doing_ = "card";
        // A moment to read the card, then the tap.
        if (cardAt_ < 0) cardAt_ = now + std::max(0.5, dice_.Between(skill_.reactionMin, skill_.reactionMax));
        if (now >= cardAt_) {
            finger_.Tap(engine, ButtonCentre(*card));
            cardAt_ = -1;
        }
        return;
    }
    cardAt_ = -1;
    const Sight v = eyes_.Look(*scene, now);
    if (!v.ready) return;
    if (v.over) {
        finger_.Release(engine);
        doing_ = "over";
        return;
    }
    if (v.shopOpen) {
        finger_.Release(engine);
        Shop(engine, v, now);
        return;
    }
    shopWasOpen_ = false;
    if (now - decidedAt_ >= reaction_) {
        doing_ = planner_.Decide(v, now).what;
        decidedAt_ = now;
        reaction_ = dice_.Between(skill_.reactionMin, skill_.reactionMax);
    }
    // With money on the back, a pad walked over takes it: keep off the pads not meant.
    const Goal& goal = planner_.goal();
    std::vector<Vec3> avoid;
    if (v.money > 0 && skill_.avoidsPads)
        for (const Sight::Pad& p : v.pads)
            if (Flat(p.where, goal.where) > 0.5f) avoid.push_back(p.where);
    finger_.Steer(engine, v.me, goal, avoid, now);
}

SceneObject* Autopilot::ShopPick(const Sight& v) const {
    // The rows in the skill's order; the cheapest first (the lower levels, across the rows)
    // or the first that gold buys.
    SceneObject* target = nullptr;
    int best = 0;
    for (size_t i = 0; i < skill_.shopOrder.size(); ++i) {
        if (static_cast<int>(i) == skill_.shopRowsFirst && target) break;
        const Sight::Row& row = v.rows[static_cast<size_t>(skill_.shopOrder[i])];
        if (!row.buyable || !row.button || (target && row.price >= best)) continue;
        target = row.button;
        best = row.price;
        if (!skill_.shopCheapestFirst) break;
    }
    return target;
}

void Autopilot::Shop(Engine& engine, const Sight& v, double now) {
    doing_ = "shop";
    // The panel has just opened: a moment to take it in.
    if (!shopWasOpen_) nextTapAt_ = std::max(nextTapAt_, now + dice_.Between(skill_.reactionMin, skill_.reactionMax));
    shopWasOpen_ = true;
    if (now < nextTapAt_) return;
    SceneObject* target = ShopPick(v);
    if (!target) {
        target = CloseButton(*engine.scene());
        planner_.ShopClosed(now);
    }
    if (!target) return;
    finger_.Tap(engine, ButtonCentre(*target));
    nextTapAt_ = now + std::max(skill_.tapGap, dice_.Between(skill_.reactionMin, skill_.reactionMax));
}

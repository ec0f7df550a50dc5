#include "app/bot/Autopilot.h"

#include <limits>
#include <vector>

#include "app/bot/Sight.h"
#include "game/player/UIManager.h"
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

}  // namespace

Autopilot::Autopilot(Skill skill, uint64_t seed)
    : skill_(std::move(skill)), dice_(seed), finger_(skill_, dice_), planner_(skill_, dice_) {}

void Autopilot::BeforeFrame(Engine& engine) {
    Scene* scene = engine.scene();
    if (!scene) return;
    const double now = engine.time().gameTime();
    if (finger_.FinishTap(engine)) return;
    const Sight v = Look(*scene);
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

void Autopilot::Shop(Engine& engine, const Sight& v, double now) {
    doing_ = "shop";
    UIManager* ui = UIManager::Instance.get();
    if (!ui || now < nextTapAt_ || !ui->upgradePanel) return;
    const std::vector<Ref<SceneObject>>* rows[5] = {&ui->speedButtons, &ui->healtButtons, &ui->capacityButtons,
                                                    &ui->damageButtons, &ui->attackrateButtons};
    // Lower levels first, across the rows, in the skill's order of rows.
    SceneObject* target = nullptr;
    int bestLevel = std::numeric_limits<int>::max();
    for (size_t i = 0; i < skill_.shopOrder.size(); ++i) {
        if (static_cast<int>(i) == skill_.shopRowsFirst && target) break;
        const size_t k = static_cast<size_t>(skill_.shopOrder[i]);
        const int level = v.affordableLevels[k];
        SceneObject* buy = rows[k]->empty() ? nullptr : (*rows[k])[0].get();
        if (level >= 0 && level < bestLevel && buy && buy->activeInHierarchy()) {
            bestLevel = level;
            target = buy;
        }
    }
    if (!target) {
        target = CloseButton(*engine.scene());
        planner_.ShopClosed(now);
    }
    if (!target) return;
    finger_.Tap(engine, ButtonCentre(*target));
    nextTapAt_ = now + skill_.tapGap;
}

#include "game/hud/Guide.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/economy/CollectArea.h"
#include "game/economy/SellArea.h"
#include "game/economy/SpawnAreasParent.h"
#include "game/economy/Tree.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/hud/ScreenPoint.h"
#include "game/player/Player.h"
#include "game/player/UIManager.h"
#include "game/player/Upgrader.h"
#include "platform/core/Engine.h"
#include "platform/storage/KeyValueStore.h"

namespace {

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Wood a chop dropped waits on the ground as a root "Gold" piece tagged "Block"; carried ones
// hang under the character, and the wheat's bundles are not what the first steps teach.
const Transform* NearestPiece(const Scene& scene, const Vec3& from) {
    const Transform* best = nullptr;
    float d = std::numeric_limits<float>::max();
    for (SceneObject* o : scene.FindAllWithTag("Block")) {
        if (o->transform().parent() || o->name() != "Gold") continue;
        const float e = Flat(o->transform().position(), from);
        if (e < d) d = e, best = &o->transform();
    }
    return best;
}

const Transform* NearestTree(const Scene& scene, const Vec3& from) {
    const Transform* best = nullptr;
    float d = std::numeric_limits<float>::max();
    for (const Tree* t : scene.FindAll<Tree>()) {
        if (t->IsDead) continue;
        const float e = Flat(t->transform().position(), from);
        if (e < d) d = e, best = &t->transform();
    }
    return best;
}

// Money pieces a warrior costs, and so the wood worth gathering before the first sale.
int WarriorPrice() {
    const GameManager* gm = GameManager::Instance.get();
    return gm && !gm->_spawnAreasFillCount.empty() ? std::max(1, gm->_spawnAreasFillCount[0]) : 5;
}

}  // namespace

void Guide::Fields(FieldVisitor& f) {
    BD_FIELDS(f, hand, edgeArrow, groundArrow, dragHint, doneKey, edgeMargin, topBand, _step, _dragged);
}

void Guide::OnCreate() {
    if (engine().store().Get(doneKey) != 0) _step = Done;
    // A kept level remembers the first drag; a new one waits for it unless the guide is done.
    _dragged = (scene().restored() && _dragged) || _step == Done;
    Hide();
    if (SceneObject* hint = dragHint.get()) hint->SetActive(!_dragged);
}

void Guide::OnFrame() {
    const Input& in = engine().input();
    if (!_dragged && ((in.pointerHeld() && !in.pointerClaimed()) || in.key("w") || in.key("a") || in.key("s") ||
                      in.key("d") || in.key("up") || in.key("down") || in.key("left") || in.key("right"))) {
        _dragged = true;
        if (SceneObject* hint = dragHint.get()) hint->SetActive(false);
    }
    const GameManager* gm = GameManager::Instance.get();
    if (gm && gm->IsGameEndedForever) {
        if (SceneObject* hint = dragHint.get()) hint->SetActive(false);
        Hide();
        // The game does not come back from its end: nothing is left to show.
        return SleepHooks(kFrameHook);
    }
    if (_step == Done) {
        // Finished and dragged: nothing is shown again, whatever happens.
        if (_dragged) SleepHooks(kFrameHook);
        return;
    }
    Advance();
    _clock += std::min(0.1f, time().unscaledFrameTime());
    if (_step == Done) {
        engine().store().Set(doneKey, 1);
        Hide();
        return;
    }
    // The shop's panel covers the world; marks over it would point through it.
    const UIManager* ui = UIManager::Instance.get();
    if (ui && ui->upgradePanel && ui->upgradePanel->activeSelf()) Hide();
    else Show();
}

void Guide::Advance() {
    const Player* player = Player::Instance.get();
    if (!player) return;
    const size_t wood = player->_stackedBlocks.size();
    const size_t money = player->_stackedMoneys.size();
    const CollectArea* pile = CollectArea::Instance.get();
    const size_t piled = pile ? pile->_woods.size() : 0;
    const GameManager* gm = GameManager::Instance.get();
    const bool warrior = (gm && !gm->WarriorsList.empty()) ||
                         (PlayerDatabase::Instance && PlayerDatabase::Instance->GetActiveArmyMembers() > 0);
    const UIManager* ui = UIManager::Instance.get();
    if (ui && ui->upgradePanel && ui->upgradePanel->activeSelf()) _shopSeen = true;

    // Each step is done by what it teaches, or by anything that comes after it in the loop.
    const auto done = [&](Step s) {
        switch (s) {
            case Tree: return wood > 0 || NearestPiece(scene(), player->transform().position()) != nullptr;
            case Pieces: return static_cast<int>(wood) >= WarriorPrice() || piled > 0 || money > 0;
            case Sell: return wood == 0 && (piled > 0 || money > 0);
            case Collect: return money > 0 && piled == 0;
            case Pad: return warrior;
            case Upgrade: return _shopSeen;
            default: return true;
        }
    };
    // A later step done out of order (a warrior bought first) carries the earlier ones with it.
    if (warrior && _step < Upgrade) _step = Upgrade;
    while (_step < Done && done(_step)) _step = static_cast<Step>(_step + 1);
}

bool Guide::Target(Vec3& out) const {
    const Player* player = Player::Instance.get();
    if (!player) return false;
    const Vec3 at = player->transform().position();
    const Transform* t = nullptr;
    // The loop's next place: where the character's load goes, or where more comes from.
    const auto loop = [&]() -> const Transform* {
        const CollectArea* pile = CollectArea::Instance.get();
        if (!player->_stackedMoneys.empty()) {
            const SpawnAreasParent* pads = SpawnAreasParent::Instance.get();
            return pads && pads->transform().childCount() > 0 ? &pads->transform().child(0) : nullptr;
        }
        if (!player->_stackedBlocks.empty() &&
            (static_cast<int>(player->_stackedBlocks.size()) >= WarriorPrice() || !NearestPiece(scene(), at)))
            return SellArea::Instance ? &SellArea::Instance->transform() : nullptr;
        if (pile && !pile->_woods.empty()) return &pile->transform();
        if (const Transform* piece = NearestPiece(scene(), at)) return piece;
        return NearestTree(scene(), at);
    };
    switch (_step) {
        case Tree: t = NearestTree(scene(), at); break;
        case Pieces: t = NearestPiece(scene(), at); if (!t) t = NearestTree(scene(), at); break;
        case Sell: t = SellArea::Instance ? &SellArea::Instance->transform() : nullptr; break;
        case Collect: t = CollectArea::Instance ? &CollectArea::Instance->transform() : nullptr; break;
        case Pad: t = loop(); break;
        case Upgrade: {
            const Upgrader* circle = scene().FindFirst<Upgrader>();
            t = circle ? &circle->transform() : nullptr;
            break;
        }
        default: break;
    }
    if (!t) return false;
    out = t->position();
    return true;
}

void Guide::Show() {
    Vec3 target;
    const Player* player = Player::Instance.get();
    if (!player || !Target(target)) {
        Hide();
        return;
    }
    const float bob = std::sin(_clock * 6.0f);
    Vec2 p;
    const bool front = screenpoint::FromWorld(scene(), target + Vec3(0, 1.2f, 0), p);
    const float scale = hand ? screenpoint::Scale(*hand) : 1.0f;
    const screenpoint::Area area = screenpoint::Usable(scene(), edgeMargin * scale, topBand * scale);
    const bool inView = front && area.Contains(p);
    // At the place itself the hand would only hide the character at work.
    const bool near = Flat(player->transform().position(), target) < 3.0f;
    // Until the first drag the hint's own hand shows the swipe; one hand at a time.
    if (Transform* h = hand.get()) {
        h->object().SetActive(inView && _dragged && !near);
        if (inView && _dragged && !near) {
            // The fingertip is the image's bottom centre: it taps down onto the place.
            const float lift = (18 + 14 * bob) * screenpoint::Scale(*h);
            h->SetPosition(Vec3(p.x, p.y + lift, 0));
        }
    }
    if (Transform* e = edgeArrow.get()) {
        e->object().SetActive(!inView);
        if (!inView) screenpoint::PlaceEdgeArrow(*e, area, p, !front);
    }
    if (Transform* g = groundArrow.get()) {
        const Vec3 from = player->transform().position();
        Vec3 d = target - from;
        d.y = 0;
        const float len = glm::length(d);
        // Near the place the hand is enough.
        const bool show = len > 2.5f;
        g->object().SetActive(show);
        if (show) {
            d /= len;
            const float reach = 1.5f + 0.2f * bob;
            g->SetPosition(Vec3(from.x + d.x * reach, 0.06f, from.z + d.z * reach));
            g->SetRotation(math::LookRotation(d));
        }
    }
}

void Guide::Hide() {
    if (Transform* h = hand.get()) h->object().SetActive(false);
    if (Transform* e = edgeArrow.get()) e->object().SetActive(false);
    if (Transform* g = groundArrow.get()) g->object().SetActive(false);
}

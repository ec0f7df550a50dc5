#include "game/hud/Guide.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/common/ScreenPoint.h"
#include "game/economy/CollectArea.h"
#include "game/economy/SellArea.h"
#include "game/economy/SpawnAreasParent.h"
#include "game/economy/Tree.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/flow/UIManager.h"
#include "game/player/Player.h"
#include "game/player/Upgrader.h"
#include "platform/base/Log.h"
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

// What the character has done of the loop so far.
struct Progress {
    size_t wood = 0, money = 0, piled = 0;
    bool piece = false;    // a piece of wood waits on the ground
    bool warrior = false;  // one was made
    bool shop = false;     // the shop's panel was open
};

// Each step is done by what it teaches, or by anything that comes after it in the loop; a
// warrior made carries every step of the loop with it, but the shop is done only by opening it.
bool StepDone(Guide::Step s, const Progress& p, int firstSale) {
    const bool paid = p.warrior;
    switch (s) {
        case Guide::Tree: return p.wood > 0 || p.piece || p.piled > 0 || p.money > 0 || paid;
        case Guide::Pieces: return static_cast<int>(p.wood) >= firstSale || p.piled > 0 || p.money > 0 || paid;
        case Guide::Sell: return (p.wood == 0 && (p.piled > 0 || p.money > 0)) || paid;
        case Guide::Collect: return (p.money > 0 && p.piled == 0) || paid;
        case Guide::Pad: return paid;
        case Guide::Upgrade: return p.shop;
        default: return true;
    }
}

const std::vector<int> kOrder{Guide::Tree, Guide::Pieces, Guide::Sell, Guide::Collect, Guide::Upgrade, Guide::Pad};

}  // namespace

void Guide::Fields(FieldVisitor& f) {
    BD_FIELDS(f, hand, edgeArrow, groundArrow, dragHint, doneKey, edgeMargin, topBand, order, firstSale, _step, _dragged);
    f.Range("firstSale", firstSale, 1, 1000);
}

void Guide::OnCreate() {
    if (std::vector<int> sorted = order; std::sort(sorted.begin(), sorted.end()), sorted != std::vector<int>{0, 1, 2, 3, 4, 5}) {
        logging::Warning("guide " + object().path() + ": order must name each step 0 to 5 once; the usual order is shown");
        order = kOrder;
    }
    // A fresh guide starts at the order's first step.
    if (_step == Tree) _step = static_cast<Step>(order.front());
    if (engine().store().Read(doneKey, 0, 1, 0) != 0) _step = Done;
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

Guide::Step Guide::Next(Step s) const {
    const auto at = std::find(order.begin(), order.end(), static_cast<int>(s));
    return at == order.end() || at + 1 == order.end() ? Done : static_cast<Step>(*(at + 1));
}

void Guide::Advance() {
    const Player* player = Player::Instance.get();
    if (!player) return;
    Progress p;
    p.wood = player->_stackedBlocks.size();
    p.money = player->_stackedMoneys.size();
    const CollectArea* pile = CollectArea::Instance.get();
    p.piled = pile ? pile->_woods.size() : 0;
    p.piece = NearestPiece(scene(), player->transform().position()) != nullptr;
    const GameManager* gm = GameManager::Instance.get();
    p.warrior = (gm && !gm->WarriorsList.empty()) ||
                (PlayerDatabase::Instance && PlayerDatabase::Instance->GetActiveArmyMembers() > 0);
    const UIManager* ui = UIManager::Instance.get();
    if (ui && ui->upgradePanel && ui->upgradePanel->activeSelf()) _shopSeen = true;
    p.shop = _shopSeen;
    const Step before = _step;
    while (_step < Done && StepDone(_step, p, firstSale)) _step = Next(_step);
    if (_step != before) engine().events().Tell("guide_step", {{"step", static_cast<double>(_step)}});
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
        // Wood goes to the sell area once there is a load of the first sale's size, when
        // nothing is left to gather, or before money can be taken from the pile (the pile
        // gives none to a back with wood on it).
        const bool piled = pile && !pile->_woods.empty();
        if (!player->_stackedBlocks.empty() &&
            (static_cast<int>(player->_stackedBlocks.size()) >= firstSale || piled ||
             (!NearestPiece(scene(), at) && !NearestTree(scene(), at))))
            return SellArea::Instance ? &SellArea::Instance->transform() : nullptr;
        if (piled) return &pile->transform();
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

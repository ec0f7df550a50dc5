/*
 * Turns the live scene into a Sight, the picture the autopilot decides from, in which places and
 * things count as seen when their position falls on the screen. Look starts from what the last
 * picture knew, reads the display, refreshes the rest step by step and stores the result as the
 * next starting point. The order matters: Places needs the sell area before it can pick the
 * field's opening, and Things must fill the pieces before Field compares plants with them. Units
 * and plants are kept in Eyes between looks, while the queries at the end use only the finished
 * Sight.
 */
#include "app/bot/Sight.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/bot/Skill.h"
#include "game/combat/Barrier.h"
#include "game/combat/BarrierManager.h"
#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/combat/Spawner.h"
#include "game/economy/CollectArea.h"
#include "game/economy/SellArea.h"
#include "game/economy/SpawnArea.h"
#include "game/economy/SpawnAreasParent.h"
#include "game/economy/Tree.h"
#include "game/economy/Wheat.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/hud/Guide.h"
#include "game/hud/HudCounters.h"
#include "game/player/Player.h"
#include "game/player/Upgrader.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Distance over the ground: height is left out, so two points one above the other are 0 apart.
float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

namespace {

// Also the answer of the distance queries when no enemy counts, so that nothing near reads as very
// far.
constexpr float kFar = std::numeric_limits<float>::max();

// The first number in a label ("$125", "3/40"); -1 when it has none.
int FirstNumber(const std::string& text) {
    int n = -1;
    for (char c : text) {
        // The max turns the starting -1 into 0 at the first digit, and the first other character
        // after a digit ends the number: "$125" gives 125, "3/40" gives 3 and "1,250" gives 1.
        if (c >= '0' && c <= '9') n = std::max(n, 0) * 10 + (c - '0');
        else if (n >= 0) break;
    }
    return n;
}
int FirstNumber(const Text* label) { return label ? FirstNumber(label->text) : -1; }

// The screen of the run as the main camera shows it (all of the level for `everything`).
class Screenful {
public:
    // The camera and the screen size are taken here, so each step builds a fresh view instead of
    // keeping one from frame to frame.
    explicit Screenful(Scene& scene, bool everything = false)
        : camera_(Camera::Main(scene)), screen_(scene.engine().screen()), everything_(everything) {}
    bool Shows(const Vec3& world) const {
        if (everything_) return true;
        if (!camera_) return false;
        const Vec3 p = camera_->WorldToScreenPoint(world, screen_);
        // A point behind the camera can still project inside the screen's width and height, so its
        // depth must be positive too.
        return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(screen_.width) &&
               p.y <= static_cast<float>(screen_.height);
    }
    // The point on the ground (y = 0) under a screen point; false when the ray misses it.
    bool Ground(Vec2 at, Vec3& out) const {
        if (!camera_) return false;
        const Vec3 a = camera_->ScreenToWorldPoint(Vec3(at.x, at.y, 1), screen_);
        const Vec3 b = camera_->ScreenToWorldPoint(Vec3(at.x, at.y, 100), screen_);
        // The two points on the ray, at depths 1 and 100, must lie on opposite sides of y = 0, or
        // there is no crossing between them. With a.y = 9 and b.y = -9 the factor below is 9 / 18
        // = 0.5, halfway from a to b.
        if (std::abs(a.y - b.y) < 1e-4f || (a.y > 0) == (b.y > 0)) return false;
        out = a + (b - a) * (a.y / (a.y - b.y));
        out.y = 0;
        return true;
    }

private:
    const Camera* camera_;
    Screen screen_;
    bool everything_;
};

// Things that stand still until they go: those in view now, and those remembered whose spot
// is out of view.
std::vector<Vec3> Keep(std::vector<Vec3> seen, const std::vector<Vec3>& remembered, const Screenful& view) {
    // A remembered spot that is in view is dropped: if the thing still stands there it is already
    // in `seen`, so it is not listed twice, and if it has gone it is forgotten.
    for (const Vec3& p : remembered)
        if (!view.Shows(p)) seen.push_back(p);
    return seen;
}

// The generation fills the high half and the index the low one, so two entities that share an
// index but not a generation get different keys.
uint64_t Key(const Entity& e) {
    const HandleId id = e.handleId();
    return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}

// The pad's product can be made now. A pad that says so itself (and shows it) is asked;
// otherwise the army positions and the row of fences tell: a free position (one always stays
// over), or a barrier slot never built while the barriers stand below the slots' count.
template <typename Pad>
bool CanMake(const Pad& pad, int type, const GameManager& gm) {
    // Settled at compile time: a pad type with its own CanMake method returns here, and the rules
    // below serve only a type without one.
    if constexpr (requires { pad.CanMake(); }) return pad.CanMake();
    // The added 1 is the position that stays over: with 5 positions, 3 warriors leave room (4 < 5)
    // and 4 do not.
    if (type == 0) return gm.WarriorsList.size() + 1 < gm._warriorsToLocate_0.size();
    const BarrierManager* b = BarrierManager::Instance.get();
    // Types other than 0 and 1 end here as not possible.
    if (type != 1 || !b || !b->CanAddBarrier()) return false;
    for (Transform* slot : b->transform().children())
        if (const Barrier* barrier = slot->object().Get<Barrier>(); barrier && !barrier->IsBarrierActive) return true;
    return false;
}

void LookAtHud(Sight& v, Scene& scene, const Player& player, const GameManager& gm) {
    v.me = player.transform().position();
    if (const Image* bar = player.hpImage.get()) v.health = bar->fillAmount;
    v.blocks = static_cast<int>(player._stackedBlocks.size());
    v.money = static_cast<int>(player._stackedMoneys.size());
    if (const HudCounters* chips = scene.FindFirst<HudCounters>(); chips && chips->woodText) {
        const std::string& t = chips->woodText->text;
        // The number after the slash is the capacity: "3/40" leaves "/40", which gives 40. Without
        // a slash or a number above 0 the huge default stands, because Look does not carry the
        // capacity over.
        if (const size_t slash = t.find('/'); slash != std::string::npos && FirstNumber(t.substr(slash)) > 0)
            v.capacity = FirstNumber(t.substr(slash));
    }
    // A missing label or one without digits reads as -1, which becomes 0 gold.
    if (const UIManager* ui = UIManager::Instance.get()) v.gold = std::max(0, FirstNumber(ui->goldText.get()));
    v.over = gm.IsGameEndedForever || !player.IsAlive;
    v.chop = std::max(0.1f, gm.chopDur);
    v.shootDistance = gm.shootDistance;
    if (const Spawner* waves = Spawner::Instance.get(); waves && waves->nextWaveTime() >= 0)
        v.nextWave = waves->nextWaveTime();
}

void LookAtGuide(Sight& v, Scene& scene, const Screenful& view) {
    const Guide* guide = scene.FindFirst<Guide>();
    v.guide = {};
    if (!guide || guide->step() == Guide::Done) return;
    v.guide.active = true;
    v.guide.step = guide->step();
    // The arrow goes before the target: while it is up, no place is reported as pointed at. Its
    // position is read as a screen point and cast to the ground, and leadsOff stays false when
    // that ray finds none.
    if (const Transform* edge = guide->edgeArrow.get(); edge && edge->object().activeInHierarchy()) {
        const Vec3 at = edge->position();
        v.guide.leadsOff = view.Ground(Vec2(at.x, at.y), v.guide.towards);
        return;
    }
    Vec3 place;
    if (guide->Target(place) && view.Shows(place)) {
        v.guide.pointsAt = true;
        v.guide.place = place;
    }
}

}  // namespace

void Eyes::Places(Sight& v, Scene& scene) {
    // Only on the first look of a skill that knows the level does each place count as in view.
    // Later looks need the real camera view, and what was learnt here carries over through last_.
    const Screenful view(scene, first_ && skill_.knowsTheLevel);
    if (const SellArea* s = SellArea::Instance.get(); s && view.Shows(s->transform().position())) {
        v.sell = s->transform().position();
        v.hasSell = true;
    }
    if (const CollectArea* c = CollectArea::Instance.get(); c && view.Shows(c->transform().position())) {
        v.collect = c->transform().position();
        v.hasCollect = true;
        v.pile = static_cast<int>(c->_woods.size());
    }
    if (const Upgrader* circle = scene.FindFirst<Upgrader>(); circle && view.Shows(circle->transform().position())) {
        v.upgrade = circle->transform().position();
        v.hasUpgrade = true;
    }
    // Look returns early when there is no manager, so the pointer is set by now.
    const GameManager& gm = *GameManager::Instance;
    if (const SpawnAreasParent* parent = SpawnAreasParent::Instance.get()) {
        // The type is the child's position under its parent, so a child without a pad, or one out
        // of view, must still use up a number.
        int type = 0;
        for (Transform* child : parent->transform().children()) {
            const SpawnArea* pad = child->object().Get<SpawnArea>();
            if (pad && view.Shows(child->position())) {
                const Sight::Pad seen{child->position(), type, std::max(0, FirstNumber(pad->countText.get())), CanMake(*pad, type, gm)};
                // A pad seen again replaces its entry, so the list holds one per type, and a pad
                // out of view keeps the price and state last seen.
                auto known = std::find_if(v.pads.begin(), v.pads.end(), [&](const Sight::Pad& p) { return p.type == type; });
                if (known == v.pads.end()) v.pads.push_back(seen);
                else *known = seen;
            }
            ++type;
        }
    }
    for (SceneObject* field : scene.FindAllWithTag("Field")) {
        // Without a known sell area the opening cannot be chosen, so the field is left for a later
        // look. The first field that passes is the one used.
        if (!field->activeInHierarchy() || !view.Shows(field->transform().position()) || !v.hasSell) continue;
        // The scale is taken as the field's full size: a centre at x = 10 with a scale of 8 puts
        // the sides at 6 and 14.
        const Vec3 c = field->transform().position(), half = field->transform().lossyScale() * 0.5f;
        v.fieldMin = c - half;
        v.fieldMax = c + half;
        v.hasField = true;
        // The opening: the middle of the side nearest the sell area.
        const Vec3 sides[4] = {{v.fieldMin.x, 0, c.z}, {v.fieldMax.x, 0, c.z}, {c.x, 0, v.fieldMin.z}, {c.x, 0, v.fieldMax.z}};
        const Vec3 outs[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
        // The comparison below is strict, so of two sides equally near the sell area the one
        // listed first wins.
        float best = kFar;
        for (int k = 0; k < 4; ++k)
            if (const float d = Flat(sides[k], v.sell); d < best) {
                best = d;
                v.gate = sides[k];
                v.gateOut = outs[k];
            }
        break;
    }
    // The guide gets a plain camera view even on the first look, since its marks count only when
    // they are on the screen.
    LookAtGuide(v, scene, Screenful(scene));
}

void Eyes::Field(Sight& v, Scene& scene, double now) {
    // The plants are fixed places; what waits at one is known only while it is in view. Long
    // out of view, one that knows the level expects a piece there again.
    const Screenful view(scene);
    if (!skill_.knowsTheLevel) return;
    // The plants are gathered once and start as seen now, so none is expected before fieldRecheck
    // seconds have passed. Forget empties the list for the next scene.
    if (plants_.empty())
        for (const Wheat* plant : scene.FindAll<Wheat>()) plants_.push_back({plant->transform().position(), now});
    for (Plant& plant : plants_) {
        // With a recheck of 20 seconds, a plant last in view at 50 is expected to hold a piece
        // from 70 on. A known piece within 1 unit already stands for that plant, so the same spot
        // is not offered twice.
        if (view.Shows(plant.where)) plant.seen = now;
        else if (now - plant.seen >= skill_.fieldRecheck &&
                 std::none_of(v.pieces.begin(), v.pieces.end(), [&](const Vec3& p) { return Flat(p, plant.where) < 1.0f; }))
            v.expected.push_back(plant.where);
    }
}

void Eyes::Things(Sight& v, Scene& scene, double now) {
    const Screenful view(scene);
    std::vector<Vec3> trees, pieces;
    for (const Tree* t : scene.FindAll<Tree>())
        if (!t->IsDead && view.Shows(t->transform().position())) trees.push_back(t->transform().position());
    // Pieces lying free on the ground are root objects; carried and flying ones hang under the
    // character or an area.
    for (SceneObject* o : scene.FindAllWithTag("Block"))
        if (o->activeInHierarchy() && !o->transform().parent() && view.Shows(o->transform().position()))
            pieces.push_back(o->transform().position());
    // Set only from trees in view now. With none, the place carried over by Look stays, even when
    // the list of trees has run empty.
    if (!trees.empty()) {
        v.forest = trees.front();
        v.hasForest = true;
    }
    v.trees = Keep(std::move(trees), last_.trees, view);
    v.pieces = Keep(std::move(pieces), last_.pieces, view);

    // Moving things: seen now, or seen lately and gone out of view, remembered where they were
    // last seen; one that fell where it was seen is gone.
    const auto track = [&](std::vector<Tracked>& memory, const auto& roster) {
        std::vector<Tracked> next;
        // Holds the key of each live unit, in view or not. It serves only to tell a unit that fell
        // from one that walked away, and gives no position of an unseen one to the memory.
        std::vector<uint64_t> standing;
        for (const auto& ref : roster)
            if (const auto* unit = ref.get(); unit && unit->_isAlive) {
                standing.push_back(Key(*unit));
                if (view.Shows(unit->transform().position())) next.push_back({Key(*unit), unit->transform().position(), now});
            }
        const auto has = [](const auto& list, uint64_t id, auto key) {
            return std::any_of(list.begin(), list.end(), [&](const auto& e) { return key(e) == id; });
        };
        for (const Tracked& t : memory) {
            const bool seenNow = has(next, t.id, [](const Tracked& n) { return n.id; });
            // A unit that no longer lives is dropped at once if its last spot is in view. If it
            // fell elsewhere, or lives but is out of view, it stays until its time runs out: seen
            // at 10 with a memory of 5, it goes at 15.
            const bool fellInView = view.Shows(t.where) && !has(standing, t.id, [](uint64_t k) { return k; });
            if (!seenNow && !fellInView && now - t.seen < skill_.memory) next.push_back(t);
        }
        memory = std::move(next);
    };
    const GameManager& gm = *GameManager::Instance;
    track(enemies_, gm.EnemiesList);
    track(warriors_, gm.WarriorsList);
    for (const Tracked& e : enemies_) v.enemies.push_back(e.where);
    for (const Tracked& w : warriors_) v.defenders.push_back(w.where);
    // Counts the warriors remembered as well as those in view, so it can differ from the roster's
    // size.
    v.warriors = static_cast<int>(warriors_.size());
    // Barriers are not remembered: one out of view is missing from both the defenders and the
    // count until it shows again.
    if (const BarrierManager* b = BarrierManager::Instance.get())
        for (const Ref<Barrier>& barrier : b->ActiveBarriers)
            if (const Barrier* standing = barrier.get(); standing && view.Shows(standing->transform().position())) {
                v.defenders.push_back(standing->transform().position());
                ++v.barriers;
            }
}

void Eyes::Shop(Sight& v) {
    const UIManager* ui = UIManager::Instance.get();
    if (!ui || !ui->upgradePanel) return;
    v.shopOpen = ui->upgradePanel->activeInHierarchy();
    if (!v.shopOpen) {
        // The last prices stay for planning, but a button can be used only while the panel is
        // open, so the pointers are dropped.
        for (Sight::Row& row : v.rows) row.buyable = false, row.button = nullptr;
        return;
    }
    v.shopSeen = true;
    // The order here fixes the row numbers, and the same index picks the price text below, so the
    // lists must stay in step.
    const std::vector<Ref<SceneObject>>* buttons[5] = {&ui->speedButtons, &ui->healtButtons, &ui->capacityButtons,
                                                       &ui->damageButtons, &ui->attackrateButtons};
    for (size_t k = 0; k < 5; ++k) {
        Sight::Row& row = v.rows[k];
        // Cleared first, so a row whose price text is missing or reads "MAX" ends with a price of
        // -1.
        row = {};
        // Button 0 shows while gold buys the next level, button 1 its price or "MAX" otherwise.
        SceneObject* buy = buttons[k]->empty() ? nullptr : (*buttons[k])[0].get();
        row.buyable = buy && buy->activeInHierarchy();
        if (row.buyable) row.button = buy;
        const auto& prices = row.buyable ? ui->priceTexts : ui->adsPriceTexts;
        if (k < prices.size()) row.price = FirstNumber(prices[k].get());
    }
}

void Eyes::Steps(Sight& v, double now) {
    // The walking speed, from the character's own steps.
    const double dt = now - lastAt_;
    // A negative lastAt_ means there is no earlier position to measure from, and a tiny time step
    // would blow up the division.
    if (lastAt_ >= 0 && dt > 1e-4) {
        const float seen = Flat(v.me, lastMe_) / static_cast<float>(dt);
        // Only a faster step changes the speed, since standing or slowing down says nothing about
        // full pace. A step of 30 or more is not taken for walking. Moving 0.2 in 0.02 seconds
        // gives 10, which lifts the starting 6 to 10.
        if (seen < 30 && seen > v.speed) v.speed = seen;
    }
    lastMe_ = v.me;
    lastAt_ = now;
}

void Eyes::Forget() {
    // What was learnt of the shop stays; the rest belongs to the scene that went.
    Sight fresh;
    fresh.shopSeen = last_.shopSeen;
    last_ = fresh;
    enemies_.clear();
    warriors_.clear();
    plants_.clear();
    // Lets a skill that knows the level take in all places of the new scene, while the -1 below
    // keeps Steps from measuring a walk from one scene to the next.
    first_ = true;
    lastAt_ = -1;
}

Sight Eyes::Look(Scene& scene, double now) {
    const Player* player = Player::Instance.get();
    const GameManager* gm = GameManager::Instance.get();
    // The result has ready false, and last_ is left alone, so a look without a character or
    // manager costs no memory.
    if (!player || !gm) return {};
    if (Key(*player) != character_) {
        // The key starts at 0, so the first character is noted without a wipe; only a change from
        // one character to another forgets.
        if (character_) Forget();
        character_ = Key(*player);
    }
    // What is known carries over: places, the shop's prices, the things remembered.
    Sight v;
    // Fields not copied here start from their defaults at each look. Trees and pieces are among
    // them, because Things merges the remembered ones from last_ itself.
    v.sell = last_.sell, v.hasSell = last_.hasSell, v.collect = last_.collect, v.hasCollect = last_.hasCollect;
    v.upgrade = last_.upgrade, v.hasUpgrade = last_.hasUpgrade, v.pile = last_.pile, v.pads = last_.pads;
    v.hasField = last_.hasField, v.fieldMin = last_.fieldMin, v.fieldMax = last_.fieldMax;
    v.gate = last_.gate, v.gateOut = last_.gateOut, v.rows = last_.rows, v.shopSeen = last_.shopSeen;
    v.speed = last_.speed, v.forest = last_.forest, v.hasForest = last_.hasForest;
    v.ready = true;
    LookAtHud(v, scene, *player, *gm);
    if (v.over) {
        // Nothing is played any more: the field is not looked at, since a crowd grown over a
        // long run would cost more each frame than the game itself.
        Shop(v);
        first_ = false;
        last_ = v;
        return v;
    }
    Places(v, scene);
    Things(v, scene, now);
    Field(v, scene, now);
    Shop(v);
    Steps(v, now);
    first_ = false;
    last_ = v;
    return v;
}

// The result points into `points`, so it holds only while that list is alive and unchanged; an
// empty list gives null.
const Vec3* Sight::Nearest(const std::vector<Vec3>& points, const Vec3& from) const {
    const Vec3* best = nullptr;
    float d = kFar;
    for (const Vec3& p : points)
        if (float e = Flat(p, from); e < d) {
            d = e;
            best = &p;
        }
    return best;
}

// Null until a pad of this type has been seen. The pointer leads into `pads` and does not outlive
// this Sight.
const Sight::Pad* Sight::PadOfType(int type) const {
    for (const Pad& p : pads)
        if (p.type == type) return &p;
    return nullptr;
}

bool Sight::CanMake(int type) const {
    const Pad* p = PadOfType(type);
    return p && p->canMake;
}

bool Sight::CanMakeAny() const {
    return std::any_of(pads.begin(), pads.end(), [](const Pad& p) { return p.canMake; });
}

bool Sight::CanBuy() const {
    if (!shopSeen) return gold > 0;
    // A price of -1 fails the first test, so a row at its top level never counts as something to
    // buy.
    return std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.price > 0 && gold >= r.price; });
}

float Sight::EnemyDistance(const Vec3& at) const {
    float d = kFar;
    for (const Vec3& e : enemies) d = std::min(d, Flat(e, at));
    return d;
}

float Sight::ThreatDistance(const Vec3& at) const {
    float d = kFar;
    for (const Vec3& e : enemies) {
        float guard = kFar;
        for (const Vec3& g : defenders) guard = std::min(guard, Flat(e, g));
        // An enemy counts when it is less than 3 units farther from `at` than from its nearest
        // defender: with that defender at 5, an enemy 7 away counts and one 8 away does not.
        // Without defenders the guard distance stays at kFar, so each enemy counts.
        if (const float mine = Flat(e, at); mine < guard + 3.0f) d = std::min(d, mine);
    }
    return d;
}

// A positive margin widens the box on all four sides, a negative one narrows it, and a point right
// on the border is outside. Test hasField first: without a field both corners are 0, and a margin
// of 1 would still accept points near the origin.
bool Sight::InField(const Vec3& p, float margin) const {
    return p.x > fieldMin.x - margin && p.x < fieldMax.x + margin && p.z > fieldMin.z - margin &&
           p.z < fieldMax.z + margin;
}

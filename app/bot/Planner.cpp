#include "app/bot/Planner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/bot/Dice.h"
#include "app/bot/Skill.h"
#include "game/hud/Guide.h"

namespace {

// Seconds before a wave in which a player heads home rather than into the forest.
constexpr double kWaveMargin = 8;
// A money piece's worth, as the money chip counts it.
constexpr int kDollarsPerPiece = 25;
// A moment to turn and line up at a heap or a tree.
constexpr float kHandling = 0.4f;

Goal At(const char* what, const Vec3& where, float arrive, bool stay = true) {
    Goal g;
    g.what = what;
    g.where = where;
    g.arrive = arrive;
    g.stay = stay;
    return g;
}

}  // namespace

// What one decision looks at besides the sight.
struct Planner::Moment {
    const Sight& v;
    const Skill& skill;
    double now;
    float reach;    // enemies nearer than this are in reach
    float nearest;  // the nearest danger to the character
    int want;       // the pad to pay next (0 warriors, 1 barriers, -1 none)
    bool enough;    // the money carried pays that pad

    float Danger(const Vec3& at) const { return skill.readsThreats ? v.ThreatDistance(at) : v.EnemyDistance(at); }
    bool WaveSoon() const { return skill.mindsWaves && v.nextWave - now < kWaveMargin && v.nextWave > now; }
};

const Goal& Planner::Decide(const Sight& v, double now) {
    goal_ = ThroughGate(v, Choose(v, now));
    return goal_;
}

Goal Planner::Choose(const Sight& v, double now) {
    const float reach = v.shootDistance + skill_.reachMargin;
    const float nearest = skill_.readsThreats ? v.ThreatDistance(v.me) : v.EnemyDistance(v.me);
    // Warriors first, then a barrier for every two of them (or every slot filled once two
    // stand: a barrier takes the fire of many warriors for the price of two).
    const bool warriors = v.CanMake(0), barriers = v.CanMake(1);
    int want = warriors ? 0 : -1;
    if (barriers && (!warriors || (v.warriors >= 2 && (skill_.fillsBarriers || v.barriers * 2 < v.warriors))))
        want = 1;
    const Sight::Pad* pad = v.PadOfType(want);
    const int wantLeft = pad ? pad->left : 0;
    const bool enough = skill_.takesJustEnough && want >= 0 && v.money > 0 &&
                        v.money * kDollarsPerPiece >= wantLeft;
    const Moment m{v, skill_, now, reach, nearest, want, enough};

    if (Choice c = KeepAlive(m)) return *c;
    if (Choice c = FollowGuide(m)) return *c;
    if (Choice c = GoShopping(m)) return *c;
    if (v.blocks == 0) load_ = 0;
    if (Choice c = TakeMoney(m)) return *c;
    if (Choice c = Sell(m)) return *c;
    if (Choice c = HarvestWeighed(m)) return *c;
    if (Choice c = HarvestNearest(m)) return *c;
    if (v.blocks > 0 && v.hasSell) return At("sell", v.sell, 0.5f);
    if (v.money == 0 && v.blocks < v.capacity && v.trees.empty()) return Explore(m);
    // Nothing to do: wait in the base, behind the pads.
    return At("wait", v.hasCollect ? v.collect + Vec3(0, 0, -3) : v.me, 0.8f);
}

Planner::Choice Planner::KeepAlive(const Moment& m) const {
    const Sight& v = m.v;
    // Hurt, or with nothing left between the enemies and the character, and under fire: step to
    // the nearby spot farthest from the enemies, inside the island.
    const bool hurt = v.health <= skill_.hurtShare + 1e-4f;
    const bool exposed = skill_.runsWhenExposed && v.warriors + v.barriers == 0;
    // Money on the back that pays for a warrior is the way out: the warrior fights for the
    // character at once.
    const Sight::Pad* warriors = v.PadOfType(0);
    const bool paysWarrior = warriors && warriors->canMake && v.money * kDollarsPerPiece >= warriors->left;
    // Unhurt, it only steps back from enemies that are about to fire.
    const bool underFire = m.nearest < v.shootDistance + 2;
    if (!((hurt && m.nearest < m.reach) || (exposed && underFire)) || (exposed && !hurt && paysWarrior))
        return std::nullopt;
    Goal g = At("flee", v.me, 0.5f, false);
    float best = -1;
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 0.3926991f;
        const Vec3 spot = v.me + Vec3(std::cos(a), 0, std::sin(a)) * 7.0f;
        if (std::abs(spot.x) > 40 || std::abs(spot.z) > 40) continue;
        if (const float d = v.EnemyDistance(spot); d > best) {
            best = d;
            g.where = spot;
        }
    }
    return g;
}

Planner::Choice Planner::GoShopping(const Moment& m) const {
    if (skill_.shopOrder.empty() || !m.v.CanBuy() || !m.v.hasUpgrade || m.now - shopDoneAt_ <= 6) return std::nullopt;
    // A newcomer knows the shop only once the guide has taken it there.
    if (skill_.followsGuide && guided_ && !m.v.shopSeen) return std::nullopt;
    return At("shop", m.v.upgrade, 0.5f);
}

Planner::Choice Planner::TakeMoney(const Moment& m) const {
    const Sight& v = m.v;
    const bool room = v.pile > 0 && v.blocks == 0 && v.money < v.capacity;
    // Taking money goes on while the pile lasts and the back has room.
    if (goal_.what == "take money" && room && !m.enough && Flat(v.me, v.collect) < 4.0f) return goal_;
    if (Choice pay = HandOverMoney(m)) return pay;
    // Money on the pile: take it while the hands are free of pieces (a player who knows the
    // pads leaves it there while they have nothing left to make).
    if (room && v.hasCollect && (v.CanMakeAny() || skill_.takesIdlePile))
        return At("take money", v.collect, 0.5f);
    return std::nullopt;
}

Planner::Choice Planner::HandOverMoney(const Moment& m) const {
    // Money on the back goes to the pad to pay (the warrior pad when nothing can be made: it
    // keeps what it was paid).
    if (m.v.money <= 0) return std::nullopt;
    const int want = std::max(m.want, 0);
    const Sight::Pad* pad = m.v.PadOfType(want);
    if (!pad) return std::nullopt;
    return At(want == 0 ? "pay warrior" : "pay barrier", pad->where, 0.5f);
}

Planner::Choice Planner::Sell(const Moment& m) {
    const Sight& v = m.v;
    if (v.blocks <= 0 || !v.hasSell) return std::nullopt;
    // A full stack; one who counts sells once the pieces pay for the next thing the pads can
    // make; one who does not heads for the sell area once its back looks full enough, a load
    // it picks afresh for every trip.
    int needed = v.capacity;
    if (!skill_.countsPrice) {
        if (load_ <= 0) load_ = skill_.loadMin + static_cast<int>(dice_.Uniform() * skill_.loadSpan);
        needed = std::min(needed, load_);
    } else {
        if (const Sight::Pad* pad = v.PadOfType(m.want); pad && pad->left > 0)
            needed = std::min(needed, std::max(1, pad->left / kDollarsPerPiece - (skill_.countsPile ? v.pile : 0)));
        // A heap close by comes along first.
        if (v.blocks < v.capacity && v.blocks >= needed && m.nearest >= m.reach)
            if (const Vec3* piece = v.Nearest(v.pieces, v.me);
                piece && Flat(*piece, v.me) < 3.0f && m.Danger(*piece) > m.reach)
                return At("pick up", *piece, 0.3f, false);
    }
    const bool selling = goal_.what == "sell" && Flat(v.me, v.sell) < 3.0f;
    const bool nothingLeft = v.trees.empty() && v.pieces.empty();
    if (v.blocks >= needed || selling || nothingLeft || m.nearest < m.reach || m.WaveSoon()) return At("sell", v.sell, 0.5f);
    return std::nullopt;
}

Planner::Choice Planner::HarvestWeighed(const Moment& m) const {
    const Sight& v = m.v;
    if (v.money != 0 || !skill_.weighsHeaps || v.blocks >= v.capacity) return std::nullopt;
    // The heaps lying about (the wheat field's, those a felled tree left) against the trees, by
    // pieces gained per second of walking and chopping, out of the enemies' reach.
    const int room = v.capacity - v.blocks;
    const auto seconds = [&](const Vec3& p, float work) {
        float s = Flat(p, v.me) / v.speed + work;
        if (skill_.countsTripBack && v.hasSell) s += 0.5f * Flat(p, v.sell) / v.speed;
        return s;
    };
    float best = 0;
    const Vec3* pick = nullptr;
    bool isTree = false;
    // Pieces seen, and those expected where wheat has had time to grow back.
    std::vector<Vec3> lying = v.pieces;
    lying.insert(lying.end(), v.expected.begin(), v.expected.end());
    for (const Vec3& p : lying) {
        if (m.Danger(p) < m.reach) continue;
        int heap = 0;
        for (const Vec3& q : lying) heap += Flat(p, q) < 1.6f;
        if (const float yield = static_cast<float>(std::min(heap, room)) / seconds(p, kHandling); yield > best) {
            best = yield;
            pick = &p;
            isTree = false;
        }
    }
    for (const Vec3& t : v.trees) {
        if (m.Danger(t) < m.reach) continue;
        if (const float yield = static_cast<float>(std::min(3, room)) / seconds(t, 3 * v.chop + 3 * kHandling);
            yield > best) {
            best = yield;
            pick = &t;
            isTree = true;
        }
    }
    // No new trip far out just before a wave.
    if (!pick || (m.WaveSoon() && Flat(*pick, v.me) > 6.0f)) return std::nullopt;
    return isTree ? At("chop", *pick, 1.15f, true) : At("pick up", *pick, 0.3f, false);
}

Planner::Choice Planner::HarvestNearest(const Moment& m) const {
    const Sight& v = m.v;
    if (v.money != 0 || skill_.weighsHeaps) return std::nullopt;
    // A piece on the ground near by, else the nearest tree out of the enemies' reach.
    const Vec3* piece = v.Nearest(v.pieces, v.me);
    if (piece && Flat(*piece, v.me) < skill_.pickUpNear && m.Danger(*piece) > m.reach)
        return At("pick up", *piece, 0.3f, false);
    const Vec3* tree = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Vec3& t : v.trees)
        if (const float d = Flat(t, v.me); m.Danger(t) >= m.reach && d < best) {
            best = d;
            tree = &t;
        }
    if (tree) return At("chop", *tree, 1.15f);
    if (piece && m.Danger(*piece) > m.reach) return At("pick up", *piece, 0.3f, false);
    return std::nullopt;
}

Planner::Choice Planner::FollowGuide(const Moment& m) {
    const Sight& v = m.v;
    if (!skill_.followsGuide || !v.guide.active) return std::nullopt;
    guided_ = true;
    // Off screen: towards the arrow at the edge until the place comes into view.
    if (v.guide.leadsOff) return At("follow guide", v.guide.towards, 0.5f, false);
    // Nothing shown (the shop's panel, a step with no place yet): as it was going.
    if (!v.guide.pointsAt) return goal_.what == "start" ? At("wait", v.me, 0.8f) : goal_;
    const Vec3& place = v.guide.place;
    const auto at = [&](const std::vector<Vec3>& things) {
        return std::any_of(things.begin(), things.end(), [&](const Vec3& t) { return Flat(t, place) < 0.3f; });
    };
    if (at(v.trees)) return At("chop", place, 1.15f);
    if (at(v.pieces)) return At("pick up", place, 0.3f, false);
    switch (v.guide.step) {
        case Guide::Sell: return At("sell", place, 0.5f);
        case Guide::Collect: return At("take money", place, 0.5f);
        case Guide::Upgrade: return At("shop", place, 0.5f);
        default: return At("guided", place, 0.5f);
    }
}

Goal Planner::Explore(const Moment& m) {
    const Sight& v = m.v;
    // Back to where trees were seen; there, or with none ever seen, a way of its own for a while.
    if (v.hasForest && Flat(v.me, v.forest) > 4.0f && m.now >= headingUntil_) return At("look for trees", v.forest, 2.0f, false);
    if (m.now >= headingUntil_) {
        const double a = dice_.Uniform() * 6.283185307179586;
        heading_ = Vec3(static_cast<float>(std::cos(a)), 0, static_cast<float>(std::sin(a)));
        headingUntil_ = m.now + 3.0;
    }
    Vec3 to = v.me + heading_ * 8.0f;
    // The island's edge turns it back.
    if (std::abs(to.x) > 40 || std::abs(to.z) > 40) {
        heading_ = -heading_;
        to = v.me + heading_ * 8.0f;
    }
    return At("look for trees", to, 0.5f, false);
}

Goal Planner::ThroughGate(const Sight& v, Goal g) const {
    // Into the fenced field and out of it through its opening, along it to the goal's (or the
    // character's) place, one step outside it.
    if (!v.hasField) return g;
    const bool goalIn = v.InField(g.where, 0), meIn = v.InField(v.me, 0.2f);
    if (goalIn == meIn) return g;
    const Vec3 along = goalIn ? g.where : v.me;
    Vec3 gate = v.gate + v.gateOut * 1.4f;
    if (v.gateOut.x != 0) gate.z = std::clamp(along.z, v.fieldMin.z + 1.0f, v.fieldMax.z - 1.0f);
    else gate.x = std::clamp(along.x, v.fieldMin.x + 1.0f, v.fieldMax.x - 1.0f);
    if (Flat(v.me, gate) > 1.2f && (goalIn || Flat(v.me, gate) < Flat(v.me, g.where))) {
        g.where = gate;
        g.arrive = 0.6f;
        g.stay = false;
    }
    return g;
}

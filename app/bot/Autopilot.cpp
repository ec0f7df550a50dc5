#include "app/bot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/player/Player.h"
#include "game/player/UIManager.h"
#include "game/player/Upgrader.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Seconds before a wave in which a player heads home rather than into the forest.
constexpr double kWaveMargin = 8;

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

int NumberIn(const Text* label) {
    if (!label) return 0;
    int n = 0;
    bool any = false;
    for (char c : label->text)
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            any = true;
        }
    return any ? n : 0;
}

// What the bot sees of the level this frame, read as a player reads the screen and the map.
struct View {
    bool ready = false;
    Vec3 me{0};
    int hp = 0, maxHp = 1;
    int blocks = 0, money = 0, capacity = 1;
    int gold = 0;
    float speed = 7;    // the character's walking speed
    float chop = 1.25f; // one chop cycle
    std::vector<Vec3> trees, pieces, enemies;
    Vec3 sell{0}, collect{0}, upgrade{0};
    bool hasSell = false, hasCollect = false, hasUpgrade = false;
    int pile = 0;
    struct Pad {
        Vec3 where{0};
        int type = 0;
        int left = 0;  // dollars still missing, from its label
    };
    std::vector<Pad> pads;
    int warriors = 0, barriers = 0;
    bool moreWarriors = false, moreBarriers = false;
    float shootDistance = 20;
    double nextWave = 1e9;  // game time the next wave is due, as its steady beat shows
    bool shopOpen = false, over = false;
    // The fenced field, open on the side that faces the sell area.
    bool hasField = false;
    Vec3 fieldMin{0}, fieldMax{0}, gate{0}, gateOut{0};  // gateOut: outwards through the opening
    // Cheapest upgrade that gold buys now, by row; -1 when none.
    std::vector<int> affordableLevels;  // per row: the row's level when affordable, else -1

    const Vec3* Nearest(const std::vector<Vec3>& points, const Vec3& from) const {
        const Vec3* best = nullptr;
        float d = std::numeric_limits<float>::max();
        for (const Vec3& p : points)
            if (float e = Flat(p, from); e < d) {
                d = e;
                best = &p;
            }
        return best;
    }
    float EnemyDistance(const Vec3& at) const {
        float d = std::numeric_limits<float>::max();
        for (const Vec3& e : enemies) d = std::min(d, Flat(e, at));
        return d;
    }
    // Distance to the nearest enemy that would pick `at` over the warrior or barrier nearest to
    // it: an enemy goes for the nearest of those and the character, so one busy with the army
    // leaves the character alone.
    std::vector<Vec3> defenders;  // live warriors and standing barriers
    float ThreatDistance(const Vec3& at) const {
        float d = std::numeric_limits<float>::max();
        for (const Vec3& e : enemies) {
            float guard = std::numeric_limits<float>::max();
            for (const Vec3& g : defenders) guard = std::min(guard, Flat(e, g));
            if (const float mine = Flat(e, at); mine < guard + 3.0f) d = std::min(d, mine);
        }
        return d;
    }
};

View Look(Scene& scene) {
    View v;
    Player* player = Player::Instance.get();
    GameManager* gm = GameManager::Instance.get();
    PlayerDatabase* db = PlayerDatabase::Instance.get();
    if (!player || !gm || !db) return v;
    v.ready = true;
    v.me = player->transform().position();
    v.hp = player->_currentHp;
    const auto at = [](const auto& table, int level) {
        return table.empty() ? 0 : table[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(table.size()) - 1))];
    };
    v.maxHp = std::max(1, at(gm->_playerHP, db->GetHealtLevel()));
    v.capacity = gm->IsVideoPlayerCapacity ? gm->_videoPlayerCapacity : at(gm->_playerCapacity, db->GetCapacityLevel());
    v.capacity = std::max(1, v.capacity);
    v.speed = gm->IsVideoPlayerSpeed ? gm->_videoPlayerSpeed : at(gm->playerSpeed, db->GetSpeedLevel());
    v.speed = std::max(1.0f, v.speed);
    v.chop = std::max(0.1f, gm->chopDur);
    v.blocks = static_cast<int>(player->_stackedBlocks.size());
    v.money = static_cast<int>(player->_stackedMoneys.size());
    v.over = gm->IsGameEndedForever || !player->IsAlive;
    if (v.over) return v;  // nothing more to look at: the run only waits
    v.shootDistance = gm->shootDistance;

    UIManager* ui = UIManager::Instance.get();
    if (ui) {
        v.gold = NumberIn(ui->goldText.get());
        if (SceneObject* panel = ui->upgradePanel.get()) v.shopOpen = panel->activeInHierarchy();
    }
    const int levels[5] = {db->GetSpeedLevel(), db->GetHealtLevel(), db->GetCapacityLevel(), db->GetDamageLevel(),
                           db->GetAttackDelayLevel()};
    const size_t lengths[5] = {gm->playerSpeed.size(), gm->_playerHP.size(), gm->_playerCapacity.size(),
                               gm->_playerDamage.size(), gm->_playerAttackDelay.size()};
    for (int k = 0; k < 5; ++k) {
        const int level = levels[k];
        const bool open = static_cast<size_t>(level + 1) < lengths[k] && level >= 0 &&
                          level < static_cast<int>(gm->itemPrices.size());
        v.affordableLevels.push_back(open && v.gold >= gm->itemPrices[static_cast<size_t>(level)] ? level : -1);
    }

    for (const Tree* t : scene.FindAll<Tree>())
        if (!t->IsDead) v.trees.push_back(t->transform().position());
    // Pieces lying free on the ground are root objects; carried and flying ones hang under the
    // character or an area.
    for (SceneObject* o : scene.FindAllWithTag("Block"))
        if (o->activeInHierarchy() && !o->transform().parent()) v.pieces.push_back(o->transform().position());
    for (const Ref<Enemy>& e : gm->EnemiesList)
        if (const Enemy* enemy = e.get(); enemy && enemy->_isAlive) v.enemies.push_back(enemy->transform().position());

    if (SellArea* s = SellArea::Instance.get()) {
        v.sell = s->transform().position();
        v.hasSell = true;
    }
    if (CollectArea* c = CollectArea::Instance.get()) {
        v.collect = c->transform().position();
        v.hasCollect = true;
        v.pile = static_cast<int>(c->_woods.size());
    }
    if (const auto circles = scene.FindAll<Upgrader>(); !circles.empty()) {
        v.upgrade = circles.front()->transform().position();
        v.hasUpgrade = true;
    }
    if (SpawnAreasParent* parent = SpawnAreasParent::Instance.get()) {
        int type = 0;
        for (Transform* child : parent->transform().children()) {
            if (const SpawnArea* pad = child->object().Get<SpawnArea>())
                v.pads.push_back({child->position(), type, NumberIn(pad->countText.get())});
            ++type;
        }
    }
    for (SceneObject* field : scene.FindAllWithTag("Field")) {
        if (!field->activeInHierarchy()) continue;
        const Vec3 c = field->transform().position(), half = field->transform().lossyScale() * 0.5f;
        v.fieldMin = c - half;
        v.fieldMax = c + half;
        v.hasField = true;
        // The opening: the middle of the side nearest the sell area.
        const Vec3 sides[4] = {{v.fieldMin.x, 0, c.z}, {v.fieldMax.x, 0, c.z}, {c.x, 0, v.fieldMin.z}, {c.x, 0, v.fieldMax.z}};
        const Vec3 outs[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
        float best = std::numeric_limits<float>::max();
        for (int k = 0; k < 4; ++k)
            if (const float d = Flat(sides[k], v.sell); d < best) {
                best = d;
                v.gate = sides[k];
                v.gateOut = outs[k];
            }
        break;
    }
    if (Spawner* waves = Spawner::Instance.get())
        v.nextWave = (waves->wave() + 1) * static_cast<double>(waves->WaveStartDelay);
    for (const Ref<GuardController>& w : gm->WarriorsList)
        if (const GuardController* guard = w.get(); guard && guard->_isAlive) v.defenders.push_back(guard->transform().position());
    v.warriors = static_cast<int>(gm->WarriorsList.size());
    v.moreWarriors = gm->WarriorsList.size() + 1 < gm->_warriorsToLocate_0.size();
    if (BarrierManager* b = BarrierManager::Instance.get()) {
        v.barriers = static_cast<int>(b->ActiveBarriers.size());
        // A slot is built once only; with every slot used the pad takes the money and raises
        // nothing, which a player sees from the row of fences.
        bool unbuilt = false;
        for (Transform* slot : b->transform().children())
            if (const Barrier* barrier = slot->object().Get<Barrier>(); barrier && !barrier->IsBarrierActive) unbuilt = true;
        v.moreBarriers = b->CanAddBarrier() && unbuilt;
        for (const Ref<Barrier>& barrier : b->ActiveBarriers)
            if (const Barrier* standing = barrier.get()) v.defenders.push_back(standing->transform().position());
    }
    return v;
}

Vec2 ButtonCentre(SceneObject& button) {
    if (auto* rect = button.Get<RectTransform>()) {
        Vec3 c[4];
        rect->WorldCorners(c);
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    const Vec3 p = button.transform().position();
    return {p.x, p.y};
}

}  // namespace

std::optional<Autopilot::Skill> Autopilot::SkillNamed(const std::string& name) {
    if (name == "novice") return Skill::Novice;
    if (name == "good") return Skill::Good;
    if (name == "expert") return Skill::Expert;
    return std::nullopt;
}

Autopilot::Autopilot(Skill skill, uint64_t seed) : skill_(skill), state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

double Autopilot::Uniform() {
    // splitmix64: the same numbers on every platform.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

void Autopilot::Press(Engine& engine, Vec2 at) {
    engine.input().Queue({InputEvent::Kind::MouseDown, at});
    held_ = true;
    pressedThisFrame_ = true;
    pointer_ = at;
}

void Autopilot::MovePointer(Engine& engine, Vec2 at) {
    if (at == pointer_) return;
    engine.input().Queue({InputEvent::Kind::MouseMove, at});
    pointer_ = at;
}

void Autopilot::Release(Engine& engine) {
    if (!held_) return;
    engine.input().Queue({InputEvent::Kind::MouseUp, pointer_});
    held_ = false;
}

void Autopilot::BeforeFrame(Engine& engine) {
    pressedThisFrame_ = false;
    Scene* scene = engine.scene();
    if (!scene) return;
    const double now = engine.time().gameTime();
    const Screen& screen = engine.screen();
    // The stick's home: low in the middle, clear of the head-up display's buttons.
    anchor_ = {static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.3f};

    if (tapDown_) {  // the second half of a tap
        engine.input().Queue({InputEvent::Kind::MouseUp, tapAt_});
        tapDown_ = false;
        return;
    }
    const View v = Look(*scene);
    if (!v.ready) return;
    if (v.over) {
        Release(engine);
        doing_ = "over";
        return;
    }
    if (v.shopOpen) {
        Release(engine);
        Shop(engine, *scene, now);
        return;
    }

    const double reaction = skill_ == Skill::Novice ? 1.2 : skill_ == Skill::Good ? 0.25 : 0.1;
    if (now - decidedAt_ >= reaction) {
        goal_ = Decide(*scene, now);
        // Into the fenced field and out of it through its opening.
        if (v.hasField) {
            const auto inside = [&](const Vec3& p, float margin) {
                return p.x > v.fieldMin.x - margin && p.x < v.fieldMax.x + margin && p.z > v.fieldMin.z - margin &&
                       p.z < v.fieldMax.z + margin;
            };
            const bool goalIn = inside(goal_.where, 0), meIn = inside(v.me, 0.2f);
            if (goalIn != meIn) {
                // Along the opening to the goal's (or the character's) place, one step outside it.
                const Vec3 along = goalIn ? goal_.where : v.me;
                Vec3 gate = v.gate + v.gateOut * 1.4f;
                if (v.gateOut.x != 0) gate.z = std::clamp(along.z, v.fieldMin.z + 1.0f, v.fieldMax.z - 1.0f);
                else gate.x = std::clamp(along.x, v.fieldMin.x + 1.0f, v.fieldMax.x - 1.0f);
                if (Flat(v.me, gate) > 1.2f && (goalIn ? true : Flat(v.me, gate) < Flat(v.me, goal_.where))) {
                    goal_.where = gate;
                    goal_.arrive = 0.6f;
                    goal_.stay = false;
                }
            }
        }
        decidedAt_ = now;
        doing_ = goal_.what;
    }
    // With money on the back, a pad walked over takes it: keep off the pads not meant.
    avoid_.clear();
    if (v.money > 0 && skill_ != Skill::Novice)
        for (const View::Pad& p : v.pads)
            if (Flat(p.where, goal_.where) > 0.5f) avoid_.push_back(p.where);
    Steer(engine, v.me, goal_, now);
}

Autopilot::Goal Autopilot::Decide(Scene& scene, double now) {
    const View v = Look(scene);
    Goal g;
    g.where = v.me;
    const float reach = v.shootDistance + (skill_ == Skill::Expert ? 8.0f : skill_ == Skill::Good ? 5.0f : 0.0f);
    // An expert reads which enemies would come for the character; the others judge by distance.
    const auto danger = [&](const Vec3& at) { return skill_ == Skill::Expert ? v.ThreatDistance(at) : v.EnemyDistance(at); };
    const float nearest = danger(v.me);

    // Hurt, or with nothing left between the enemies and the character, and under fire: step to
    // the nearby spot farthest from the enemies, inside the island.
    const bool hurt = skill_ == Skill::Novice ? v.hp <= 1
                      : skill_ == Skill::Good ? v.hp * 2 <= v.maxHp
                                              : v.hp * 3 <= v.maxHp * 2;
    const bool exposed = skill_ != Skill::Novice && v.warriors + v.barriers == 0;
    // Money on the back that pays for a warrior is the way out: the warrior fights for the
    // character at once.
    bool paysWarrior = false;
    for (const View::Pad& p : v.pads)
        if (p.type == 0 && v.moreWarriors && v.money * 25 >= p.left) paysWarrior = true;
    // Unhurt, it only steps back from enemies that are about to fire.
    const bool underFire = nearest < v.shootDistance + 2;
    if (((hurt && nearest < reach) || (exposed && underFire)) && !(exposed && !hurt && paysWarrior)) {
        float best = -1;
        for (int k = 0; k < 16; ++k) {
            const float a = static_cast<float>(k) * 0.3926991f;
            Vec3 spot = v.me + Vec3(std::cos(a), 0, std::sin(a)) * 7.0f;
            if (std::abs(spot.x) > 40 || std::abs(spot.z) > 40) continue;
            if (const float d = v.EnemyDistance(spot); d > best) {
                best = d;
                g.where = spot;
            }
        }
        g.what = "flee";
        g.arrive = 0.5f;
        g.stay = false;
        return g;
    }

    // The shop, when gold buys something (a novice never goes).
    bool canBuy = false;
    for (int level : v.affordableLevels) canBuy = canBuy || level >= 0;
    if (skill_ != Skill::Novice && canBuy && v.hasUpgrade && now - shopDoneAt_ > 6) {
        g.what = "shop";
        g.where = v.upgrade;
        g.arrive = 0.5f;
        return g;
    }

    if (v.blocks == 0) noviceLoad_ = 0;

    // The pad to pay next: warriors first, then a barrier for every two of them. An expert
    // keeps every barrier slot filled once two warriors stand: a barrier takes the fire of
    // many warriors for the price of two.
    int want = v.moreWarriors ? 0 : -1;
    if (v.moreBarriers &&
        (!v.moreWarriors || (v.warriors >= 2 && (skill_ == Skill::Expert || v.barriers * 2 < v.warriors))))
        want = 1;
    int wantLeft = 0;  // dollars the pad still asks
    for (const View::Pad& p : v.pads)
        if (p.type == want) wantLeft = p.left;
    // An expert takes what that pad asks and leaves the rest on the pile for the next trip.
    const bool enough = skill_ == Skill::Expert && want >= 0 && v.money > 0 && v.money * 25 >= wantLeft;

    // Taking money goes on while the pile lasts and the back has room.
    if (goal_.what == "take money" && v.pile > 0 && v.blocks == 0 && v.money < v.capacity && !enough &&
        Flat(v.me, v.collect) < 4.0f) {
        g = goal_;
        return g;
    }

    // Money on the back goes to that pad (the warrior pad when nothing can be made: it keeps
    // what it was paid).
    if (v.money > 0 && !v.pads.empty()) {
        if (want < 0) want = 0;
        for (const View::Pad& p : v.pads)
            if (p.type == want) {
                g.what = want == 0 ? "pay warrior" : "pay barrier";
                g.where = p.where;
                g.arrive = 0.5f;
                return g;
            }
    }

    // Money on the pile: take it while the hands are free of pieces (a player who knows the
    // pads leaves it there while they have nothing left to make).
    const bool buyable = v.moreWarriors || v.moreBarriers;
    if (v.pile > 0 && v.blocks == 0 && v.money < v.capacity && v.hasCollect && (buyable || skill_ == Skill::Novice)) {
        g.what = "take money";
        g.where = v.collect;
        g.arrive = 0.5f;
        return g;
    }

    // Pieces to sell: a full stack, enemies near, or (expert) enough for the next thing to buy.
    if (v.blocks > 0 && v.hasSell) {
        // A full stack; a good player sells once the pieces pay for the next thing the pads
        // can make, an expert counts the money already on the pile too.
        int needed = v.capacity;
        // A novice does not count: it heads for the sell area once its back looks full enough,
        // a load it picks afresh for every trip.
        if (skill_ == Skill::Novice) {
            if (noviceLoad_ <= 0) noviceLoad_ = 6 + static_cast<int>(Uniform() * 10);
            needed = std::min(needed, noviceLoad_);
        } else {
            const int next = v.moreWarriors ? 0 : v.moreBarriers ? 1 : -1;  // the pad to pay next
            for (const View::Pad& p : v.pads)
                if (p.type == next && p.left > 0)
                    needed = std::min(needed, std::max(1, p.left / 25 - (skill_ == Skill::Expert ? v.pile : 0)));
            // A heap close by comes along first.
            if (v.blocks < v.capacity && v.blocks >= needed && nearest >= reach)
                if (const Vec3* piece = v.Nearest(v.pieces, v.me); piece && Flat(*piece, v.me) < 3.0f &&
                                                                  danger(*piece) > reach) {
                    g.what = "pick up";
                    g.where = *piece;
                    g.arrive = 0.3f;
                    g.stay = false;
                    return g;
                }
        }
        const bool selling = goal_.what == "sell" && Flat(v.me, v.sell) < 3.0f;
        const bool nothingLeft = v.trees.empty() && v.pieces.empty();
        // A wave is due soon: bring home what there is.
        const bool waveDue = skill_ != Skill::Novice && v.nextWave - now < kWaveMargin && v.nextWave > now;
        if (v.blocks >= needed || selling || nothingLeft || nearest < reach || waveDue) {
            g.what = "sell";
            g.where = v.sell;
            g.arrive = 0.5f;
            return g;
        }
    }

    // Harvest. A good player weighs the heaps lying about (the wheat field's, those a felled
    // tree left) against the trees, by pieces gained per second of walking and chopping, out of
    // the enemies' reach.
    const bool waveSoon = skill_ != Skill::Novice && v.nextWave - now < kWaveMargin && v.nextWave > now;
    if (v.money == 0 && skill_ != Skill::Novice && v.blocks < v.capacity) {
        const int room = v.capacity - v.blocks;
        const float handling = 0.4f;  // a moment to turn and line up
        float best = 0;
        const Vec3* pick = nullptr;
        bool isTree = false;
        for (const Vec3& p : v.pieces) {
            if (danger(p) < reach) continue;
            int heap = 0;
            for (const Vec3& q : v.pieces) heap += Flat(p, q) < 1.6f;
            float seconds = Flat(p, v.me) / v.speed + handling;
            if (skill_ == Skill::Expert && v.hasSell) seconds += 0.5f * Flat(p, v.sell) / v.speed;
            if (const float yield = static_cast<float>(std::min(heap, room)) / seconds; yield > best) {
                best = yield;
                pick = &p;
                isTree = false;
            }
        }
        for (const Vec3& t : v.trees) {
            if (danger(t) < reach) continue;
            float seconds = Flat(t, v.me) / v.speed + 3 * v.chop + 3 * handling;
            if (skill_ == Skill::Expert && v.hasSell) seconds += 0.5f * Flat(t, v.sell) / v.speed;
            if (const float yield = static_cast<float>(std::min(3, room)) / seconds; yield > best) {
                best = yield;
                pick = &t;
                isTree = true;
            }
        }
        // No new trip far out just before a wave.
        if (pick && !(waveSoon && Flat(*pick, v.me) > 6.0f)) {
            g.what = isTree ? "chop" : "pick up";
            g.where = *pick;
            g.arrive = isTree ? 1.15f : 0.3f;
            g.stay = isTree;
            return g;
        }
    }
    // A novice: a piece on the ground near by, else a tree out of the enemies' reach.
    if (v.money == 0 && skill_ == Skill::Novice) {
        const Vec3* piece = v.Nearest(v.pieces, v.me);
        if (piece && Flat(*piece, v.me) < 5.0f && danger(*piece) > reach) {
            g.what = "pick up";
            g.where = *piece;
            g.arrive = 0.3f;
            g.stay = false;
            return g;
        }
        const Vec3* tree = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const Vec3& t : v.trees) {
            if (danger(t) < reach) continue;
            if (const float cost = Flat(t, v.me); cost < best) {
                best = cost;
                tree = &t;
            }
        }
        if (tree) {
            g.what = "chop";
            g.where = *tree;
            g.arrive = 1.15f;
            return g;
        }
        if (piece && danger(*piece) > reach) {
            g.what = "pick up";
            g.where = *piece;
            g.arrive = 0.3f;
            g.stay = false;
            return g;
        }
    }
    if (v.blocks > 0 && v.hasSell) {
        g.what = "sell";
        g.where = v.sell;
        g.arrive = 0.5f;
        return g;
    }
    // Nothing to do: wait in the base, behind the pads.
    g.what = "wait";
    g.where = v.hasCollect ? v.collect + Vec3(0, 0, -3) : v.me;
    return g;
}

void Autopilot::Steer(Engine& engine, const Vec3& me, const Goal& goal, double now) {
    Vec3 to(goal.where.x - me.x, 0, goal.where.z - me.z);
    const float dist = glm::length(to);
    Vec2 dir(0, 0);
    if (dist > goal.arrive) dir = Vec2(to.x, to.z) / dist;

    // A novice drifts off now and then, from a moment of its own on.
    if (skill_ == Skill::Novice) {
        if (nextWander_ < 0) nextWander_ = now + 1.0 + Uniform() * 3.0;
        if (now >= nextWander_) {
            const double a = Uniform() * 6.283185307179586;
            wander_ = Vec2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
            wanderUntil_ = now + 0.4 + Uniform() * 0.8;
            nextWander_ = now + 2.0 + Uniform() * 4.0;
        }
        if (now < wanderUntil_) dir = wander_;
    }

    // Stuck against something: walk at an angle for a moment.
    if (now - lastCheckAt_ >= 0.5) {
        const bool trying = glm::length(dir) > 0.5f;
        if (trying && Flat(me, lastCheckPos_) < 0.8f && now >= detourUntil_) {
            detourTurn_ = (Uniform() < 0.5 ? 1.0f : -1.0f) * 1.3f;
            detourUntil_ = now + 0.7;
        }
        lastCheckPos_ = me;
        lastCheckAt_ = now;
    }
    if (now < detourUntil_ && glm::length(dir) > 0.5f) {
        const float c = std::cos(detourTurn_), s = std::sin(detourTurn_);
        dir = Vec2(dir.x * c - dir.y * s, dir.x * s + dir.y * c);
    }

    // Slide round a pad to keep off: no step towards it while close.
    for (const Vec3& p : avoid_) {
        Vec2 off(p.x - me.x, p.z - me.z);
        const float d = glm::length(off);
        if (d > 3.3f || d < 1e-3f || glm::length(dir) < 0.5f) continue;
        off /= d;
        if (const float towards = glm::dot(dir, off); towards > 0) {
            dir -= off * towards;
            dir = glm::length(dir) > 1e-3f ? glm::normalize(dir) : Vec2(-off.y, off.x);
        }
    }

    if (!held_) {
        // The stick appears where the press lands; it steers from the next frame on.
        Press(engine, anchor_);
        return;
    }
    MovePointer(engine, anchor_ + dir * 90.0f);
}

bool Autopilot::Shop(Engine& engine, Scene& scene, double now) {
    doing_ = "shop";
    UIManager* ui = UIManager::Instance.get();
    if (!ui || now < nextTapAt_) return false;
    SceneObject* panel = ui->upgradePanel.get();
    if (!panel) return false;
    // Rows by how much they help: a novice closes the shop at once.
    static const int kGood[5] = {1, 0, 2, 3, 4};      // health, speed, capacity, damage, attack rate
    static const int kExpert[5] = {1, 2, 0, 3, 4};    // health, capacity, speed, ...
    const int* order = skill_ == Skill::Expert ? kExpert : kGood;
    const std::vector<Ref<SceneObject>>* rows[5] = {&ui->speedButtons, &ui->healtButtons, &ui->capacityButtons,
                                                    &ui->damageButtons, &ui->attackrateButtons};
    const View v = Look(scene);
    SceneObject* target = nullptr;
    if (skill_ != Skill::Novice) {
        int bestLevel = std::numeric_limits<int>::max();
        for (int i = 0; i < 5; ++i) {
            const int k = order[i];
            const int level = v.affordableLevels[static_cast<size_t>(k)];
            SceneObject* buy = rows[k]->empty() ? nullptr : (*rows[k])[0].get();
            // An expert knows that damage and attack rate leave the chop as it is: those rows come
            // after the ones that keep it alive, carrying and quick.
            if (skill_ == Skill::Expert && i == 3 && target) break;
            // Lower levels first, across the rows, in the row order.
            if (level >= 0 && level < bestLevel && buy && buy->activeInHierarchy()) {
                bestLevel = level;
                target = buy;
            }
        }
    }
    if (!target) {
        for (Button* b : scene.FindAll<Button>())
            if (b->action == "UpgradePanelActive" && b->argument == "false" && b->object().activeInHierarchy()) {
                target = &b->object();
                break;
            }
        shopDoneAt_ = now;
        ++shopVisits_;
    }
    if (!target) return false;
    tapAt_ = ButtonCentre(*target);
    engine.input().Queue({InputEvent::Kind::MouseDown, tapAt_});
    tapDown_ = true;
    nextTapAt_ = now + (skill_ == Skill::Expert ? 0.2 : 0.4);
    return true;
}

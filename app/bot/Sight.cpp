#include "app/bot/Sight.h"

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
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

namespace {

constexpr float kFar = std::numeric_limits<float>::max();

int NumberIn(const Text* label) {
    if (!label) return 0;
    int n = 0;
    for (char c : label->text)
        if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
    return n;
}

template <typename Table>
auto AtLevel(const Table& table, int level) {
    using Value = typename Table::value_type;
    if (table.empty()) return Value{};
    return table[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(table.size()) - 1))];
}

void LookAtCharacter(Sight& v, const Player& player, const GameManager& gm, PlayerDatabase& db) {
    v.me = player.transform().position();
    v.hp = player._currentHp;
    v.maxHp = std::max(1, AtLevel(gm._playerHP, db.GetHealtLevel()));
    v.capacity = gm.IsVideoPlayerCapacity ? gm._videoPlayerCapacity : AtLevel(gm._playerCapacity, db.GetCapacityLevel());
    v.capacity = std::max(1, v.capacity);
    v.speed = gm.IsVideoPlayerSpeed ? gm._videoPlayerSpeed : AtLevel(gm.playerSpeed, db.GetSpeedLevel());
    v.speed = std::max(1.0f, v.speed);
    v.chop = std::max(0.1f, gm.chopDur);
    v.blocks = static_cast<int>(player._stackedBlocks.size());
    v.money = static_cast<int>(player._stackedMoneys.size());
    v.over = gm.IsGameEndedForever || !player.IsAlive;
    v.shootDistance = gm.shootDistance;
}

void LookAtShop(Sight& v, const GameManager& gm, PlayerDatabase& db) {
    if (UIManager* ui = UIManager::Instance.get()) {
        v.gold = NumberIn(ui->goldText.get());
        if (SceneObject* panel = ui->upgradePanel.get()) v.shopOpen = panel->activeInHierarchy();
    }
    const int levels[5] = {db.GetSpeedLevel(), db.GetHealtLevel(), db.GetCapacityLevel(), db.GetDamageLevel(),
                           db.GetAttackDelayLevel()};
    const size_t lengths[5] = {gm.playerSpeed.size(), gm._playerHP.size(), gm._playerCapacity.size(),
                               gm._playerDamage.size(), gm._playerAttackDelay.size()};
    for (int k = 0; k < 5; ++k) {
        const int level = levels[k];
        const bool open = static_cast<size_t>(level + 1) < lengths[k] && level >= 0 &&
                          level < static_cast<int>(gm.itemPrices.size());
        v.affordableLevels.push_back(open && v.gold >= gm.itemPrices[static_cast<size_t>(level)] ? level : -1);
    }
}

void LookAtHarvest(Sight& v, Scene& scene, const GameManager& gm) {
    for (const Tree* t : scene.FindAll<Tree>())
        if (!t->IsDead) v.trees.push_back(t->transform().position());
    // Pieces lying free on the ground are root objects; carried and flying ones hang under the
    // character or an area.
    for (SceneObject* o : scene.FindAllWithTag("Block"))
        if (o->activeInHierarchy() && !o->transform().parent()) v.pieces.push_back(o->transform().position());
    for (const Ref<Enemy>& e : gm.EnemiesList)
        if (const Enemy* enemy = e.get(); enemy && enemy->_isAlive) v.enemies.push_back(enemy->transform().position());
}

void LookAtBase(Sight& v, Scene& scene) {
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
}

void LookAtField(Sight& v, Scene& scene) {
    for (SceneObject* field : scene.FindAllWithTag("Field")) {
        if (!field->activeInHierarchy()) continue;
        const Vec3 c = field->transform().position(), half = field->transform().lossyScale() * 0.5f;
        v.fieldMin = c - half;
        v.fieldMax = c + half;
        v.hasField = true;
        // The opening: the middle of the side nearest the sell area.
        const Vec3 sides[4] = {{v.fieldMin.x, 0, c.z}, {v.fieldMax.x, 0, c.z}, {c.x, 0, v.fieldMin.z}, {c.x, 0, v.fieldMax.z}};
        const Vec3 outs[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
        float best = kFar;
        for (int k = 0; k < 4; ++k)
            if (const float d = Flat(sides[k], v.sell); d < best) {
                best = d;
                v.gate = sides[k];
                v.gateOut = outs[k];
            }
        return;
    }
}

void LookAtArmy(Sight& v, const GameManager& gm) {
    if (Spawner* waves = Spawner::Instance.get())
        v.nextWave = (waves->wave() + 1) * static_cast<double>(waves->WaveStartDelay);
    for (const Ref<GuardController>& w : gm.WarriorsList)
        if (const GuardController* guard = w.get(); guard && guard->_isAlive) v.defenders.push_back(guard->transform().position());
    v.warriors = static_cast<int>(gm.WarriorsList.size());
    v.moreWarriors = gm.WarriorsList.size() + 1 < gm._warriorsToLocate_0.size();
    BarrierManager* b = BarrierManager::Instance.get();
    if (!b) return;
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

}  // namespace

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

const Sight::Pad* Sight::PadOfType(int type) const {
    for (const Pad& p : pads)
        if (p.type == type) return &p;
    return nullptr;
}

bool Sight::CanBuy() const {
    return std::any_of(affordableLevels.begin(), affordableLevels.end(), [](int level) { return level >= 0; });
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
        if (const float mine = Flat(e, at); mine < guard + 3.0f) d = std::min(d, mine);
    }
    return d;
}

bool Sight::InField(const Vec3& p, float margin) const {
    return p.x > fieldMin.x - margin && p.x < fieldMax.x + margin && p.z > fieldMin.z - margin &&
           p.z < fieldMax.z + margin;
}

Sight Look(Scene& scene) {
    Sight v;
    const Player* player = Player::Instance.get();
    const GameManager* gm = GameManager::Instance.get();
    PlayerDatabase* db = PlayerDatabase::Instance.get();
    if (!player || !gm || !db) return v;
    v.ready = true;
    LookAtCharacter(v, *player, *gm, *db);
    LookAtShop(v, *gm, *db);
    LookAtHarvest(v, scene, *gm);
    LookAtBase(v, scene);
    LookAtField(v, scene);
    LookAtArmy(v, *gm);
    return v;
}

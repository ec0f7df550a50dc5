/*
 * Decides each frame what the parent unit does. OnFrame branches on `type`: a warrior's checker
 * shoots at and turns to the nearest enemy, while an enemy's compares the nearest barrier, the
 * nearest warrior and the character, then hands over to Engage or GoToPlayer. Distances are
 * measured from the checker's own position. Roster searches go through grids shared by the scene,
 * with each checker keeping its own last choice. Checkers put their frame hook to sleep once the
 * parent is dead or the game has ended for good.
 */
#include "game/combat/EnemyChecker.h"

#include <array>

#include "game/combat/Barrier.h"
#include "game/combat/BarrierManager.h"
#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/combat/NearestIndex.h"
#include "game/combat/ShootController.h"
#include "game/common/Character.h"
#include "game/flow/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"

// The rosters' grids, one each per scene, shared by every checker.
class TargetIndices final : public SceneSystem {
public:
    explicit TargetIndices(Scene&) {}
    NearestIndex<Enemy> enemies;
    NearestIndex<GuardController> warriors;
};

namespace {

template <class T>
T* OnParent(const Component& c) {
    Transform* parent = c.transform().parent();
    return parent ? parent->object().Get<T>() : nullptr;
}

// The gun is a component of the unit, not of this child, and a parent without one counts as not
// ready.
bool ParentCanShoot(const Component& c) {
    auto* gun = OnParent<ShootController>(c);
    return gun && gun->CanShoot;
}

}  // namespace

void EnemyChecker::OnFirstFrame() {
    if (auto* sphere = object().Get<SphereCollider>(); sphere && GameManager::Instance)
        sphere->SetRadius(GameManager::Instance->sphereRange);
}

void EnemyChecker::OnFrame() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (gm->IsGameEndedForever) return StandDown();
    if (type == 0)
        WarriorStep();
    else if (type == 1)
        EnemyStep();
}

// Once the game is over for good no unit turns or shoots any more: the checker has nothing
// left to do, and a unit that stands (not running) holds its pose.
void EnemyChecker::StandDown() {
    // Sleeping the hook makes this a one-time step. A dead parent leaves `pose` null, so its
    // animator stays on and the death animation is not frozen.
    SleepHooks(kFrameHook);
    Animator* pose = nullptr;
    if (auto* enemy = OnParent<Enemy>(*this); enemy && enemy->_isAlive)
        pose = enemy->animator.get();
    else if (auto* warrior = OnParent<GuardController>(*this); warrior && warrior->_isAlive)
        pose = warrior->animator.get();
    if (pose && !pose->GetBool("IsRun")) pose->SetEnabled(false);
}

void EnemyChecker::WarriorStep() {
    GameManager& gm = *GameManager::Instance;
    GuardController* unit = OnParent<GuardController>(*this);
    if (!unit) return;
    if (!unit->_isAlive) return SleepHooks(kFrameHook);  // dead for good
    const Vec3 from = transform().position();
    Enemy* nearest = scene().System<TargetIndices>().enemies.Nearest(gm.EnemiesList, from, &enemyChoice_);
    if (!nearest) return;  // no enemy: the warrior keeps its facing
    if (glm::distance(nearest->transform().position(), from) <= gm.shootDistance && ParentCanShoot(*this))
        unit->Shoot(nearest->object());
    // Turning does not depend on range or cooldown, so the warrior already faces an enemy that is
    // still too far away to shoot.
    unit->LookAt(nearest->transform());
}

void EnemyChecker::EnemyStep() {
    GameManager& gm = *GameManager::Instance;
    Enemy* unit = OnParent<Enemy>(*this);
    if (!unit) return;
    if (!unit->_isAlive) return SleepHooks(kFrameHook);  // dead for good
    Character* player = Character::Instance.get();
    const BarrierManager* barriers = BarrierManager::Instance.get();
    // Gives the reference below something lasting to bind to when there is no barrier manager,
    // without copying the list when there is one.
    static const std::vector<Ref<Barrier>> kNone;
    const std::vector<Ref<Barrier>>& standing = barriers ? barriers->ActiveBarriers : kNone;
    const Vec3 from = transform().position();

    GuardController* nearestWarrior = scene().System<TargetIndices>().warriors.Nearest(gm.WarriorsList, from, &warriorChoice_);
    Barrier* nearestBarrier = NearestByDistance(standing, from);
    Transform* warrior = nearestWarrior ? &nearestWarrior->transform() : nullptr;
    Transform* barrier = nearestBarrier ? &nearestBarrier->transform() : nullptr;
    // Barrier before warrior before the character on equal distances.
    const std::array<Ref<Transform>, 3> candidates{barrier, warrior, player ? &player->transform() : nullptr};
    // A later candidate wins only when strictly nearer. With barrier and warrior both 6 away and
    // the character 8 away, the barrier is kept.
    Transform* first = NearestByDistance(candidates, from);
    if (!first) return;
    // `first` is not null here, so an absent warrior or barrier, held as null, cannot match it by
    // accident.
    if (first == warrior || first == barrier)
        Engage(*unit, *first);
    else
        GoToPlayer(*unit);
}

void EnemyChecker::Engage(Enemy& myEnemy, Transform& target) {
    const float d = glm::distance(target.position(), transform().position());
    NavAgent* agent = myEnemy.agent.get();
    if (d <= GameManager::Instance->shootDistance) {
        // While the shot cools down the enemy keeps whatever it was doing.
        if (ParentCanShoot(*this)) {
            if (agent) agent->SetEnabled(false);
            myEnemy.Shoot(target.object());
            myEnemy.AnimRun(false);
        }
    } else {
        // An earlier shot may have switched the agent off, so it is enabled again before it gets a
        // destination. The destination is renewed every frame because the chosen target can
        // change.
        if (agent) agent->SetEnabled(true);
        myEnemy.AnimRun(true);
        if (agent) agent->SetDestination(target.position());
    }
    myEnemy.LookAt(target);
}

void EnemyChecker::GoToPlayer(Enemy& myEnemy) {
    // Reached only when the character was the nearest candidate, so the instance is known to be
    // present.
    Character& player = *Character::Instance;
    NavAgent* agent = myEnemy.agent.get();
    // A dead character stays a candidate while its instance exists; the enemy then halts without
    // turning or shooting.
    if (!player.alive()) {
        if (agent) agent->SetEnabled(false);
        myEnemy.AnimRun(false);
        return;
    }
    const float d = glm::distance(player.transform().position(), transform().position());
    if (GameManager::Instance->shootDistance >= d) {
        // No cooldown test here: in range it stands still every frame, the gun decides.
        if (agent) agent->SetEnabled(false);
        // Called every frame in range, unlike in Engage, which asks ParentCanShoot first and stops
        // the agent only when a shot is due.
        myEnemy.Shoot(player.object());
        myEnemy.AnimRun(false);
    } else {
        if (agent) agent->SetEnabled(true);
        myEnemy.AnimRun(true);
        if (agent) agent->SetDestination(player.transform().position());
    }
    myEnemy.LookAt(player.transform());
}

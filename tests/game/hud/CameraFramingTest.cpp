#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/Enemy.h"
#include "game/common/ScreenPoint.h"
#include "game/flow/GameManager.h"
#include "game/hud/CameraFraming.h"
#include "game/player/Player.h"
#include "platform/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace {

// The normalised screen point of `p` for a camera at `position` turned `rotation`.
Vec2 Project(const Vec3& position, const Quat& rotation, float fov, float aspect, const Vec3& p) {
    const Vec3 c = glm::inverse(rotation) * (p - position);
    const float t = std::tan(fov * math::kDeg2Rad * 0.5f);
    return {c.x / (c.z * t * aspect), c.y / (c.z * t)};
}

// The shift found shows every point in the box, and it is none when all show already; it never
// stands back further than allowed.
TEST(CameraFraming, TheShiftFoundShowsEveryPointAndIsNoneWhenAllShow) {
    const Vec3 eye(0, 19, -14);
    const Quat look = math::LookRotation(glm::normalize(Vec3(0, -19, 14)));
    const Vec2 lo(-0.9f, -0.9f), hi(0.9f, 0.6f);
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        float aspect;
    };
    const Case cases[] = {
        {"in view", {{0, 0, 0}, {1, 2, 1}}, 0.5625f},
        {"far north", {{0, 0, 0}, {0, 2, 34}}, 0.5625f},
        {"far east, wide screen", {{0, 0, 0}, {34, 2, 6}}, 1.7778f},
        {"all round", {{0, 0, 0}, {-15, 0, 15}, {15, 2, -8}, {0, 0, 25}}, 0.5625f},
        {"under the camera", {{0, 0, -14}, {0, 0, 0}}, 0.5625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 shift = CameraFraming::Fit(eye, look, 60, c.aspect, c.points, lo, hi, 100);
        for (const Vec3& p : c.points) {
            const Vec2 n = Project(eye + shift, look, 60, c.aspect, p);
            EXPECT_GE(n.x, lo.x - 1e-3f);
            EXPECT_LE(n.x, hi.x + 1e-3f);
            EXPECT_GE(n.y, lo.y - 1e-3f);
            EXPECT_LE(n.y, hi.y + 1e-3f);
        }
        if (std::string(c.what) == "in view") EXPECT_LT(glm::length(shift), 1e-4f);
        else EXPECT_GT(glm::length(shift), 0.1f);
    }
    // Never further back than allowed.
    const Vec3 capped = CameraFraming::Fit(eye, look, 60, 0.5625f, {{0, 0, 0}, {0, 0, 500}}, lo, hi, 10);
    EXPECT_NEAR(-glm::dot(capped, look * Vec3(0, 0, 1)), 10, 1e-3f);
}

// In play, an enemy that can reach the character shows in the clear part of the screen within a
// moment, on a tall and a wide screen and from the close follow view; once it is gone the view
// comes back to the rig's own pose.
TEST(CameraFraming, AnEnemyWithinReachShowsInTheClearView) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        TestWorld world;
        world.engine().screen() = {w, h};
        world.LoadScene("Level1");
        world.Step();
        // A press ends the opening view: the close follow view takes over.
        world.engine().input().Queue({InputEvent::Kind::MouseDown, {10, 10}, 0, {}});
        world.engine().input().Queue({InputEvent::Kind::MouseUp, {10, 10}, 0, {}});
        world.StepSeconds(2);
        const Camera* camera = Camera::Main(world.scene());
        ASSERT_NE(camera, nullptr);
        EXPECT_LT(glm::length(camera->poseOffset()), 0.01f);

        const Vec3 at = Player::Instance->transform().position();
        std::vector<Enemy*> enemies;
        for (const Vec3 d : {Vec3(16, 0, 14), Vec3(-20, 0, 8)}) {
            SceneObject& made = world.scene().Instantiate(*world.engine().assets().Get<Template>("Enemy"), at + d, Quat{1, 0, 0, 0});
            Enemy* e = made.Get<Enemy>();
            e->StartEnemy(0);
            GameManager::Instance->EnemySpawned(*e);
            enemies.push_back(e);
        }
        world.StepSeconds(1);
        for (const Enemy* e : enemies) {
            EXPECT_TRUE(screenpoint::InClearView(world.scene(), e->transform().position() + Vec3(0, 1, 0)))
                << e->transform().position().x << " " << e->transform().position().z;
        }
        EXPECT_TRUE(screenpoint::InClearView(world.scene(), Player::Instance->transform().position() + Vec3(0, 1, 0)));
        EXPECT_GT(glm::length(camera->poseOffset()), 1.0f);

        for (Enemy* e : enemies) {
            GameManager::Instance->RemoveEnemy(*e);
            world.scene().Destroy(e->object());
        }
        world.StepSeconds(8);
        EXPECT_LT(glm::length(camera->poseOffset()), 0.05f);
    }
}

}  // namespace

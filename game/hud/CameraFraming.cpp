#include "game/hud/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "game/combat/Enemy.h"
#include "game/combat/Spawner.h"
#include "game/common/ScreenPoint.h"
#include "game/flow/GameManager.h"
#include "game/hud/GameSettings.h"
#include "game/player/Player.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace {
// Feet and head of a figure standing at `at`.
void Figure(std::vector<Vec3>& points, const Vec3& at, float height) {
    points.push_back(at + Vec3(0, 0.1f, 0));
    points.push_back(at + Vec3(0, height, 0));
}
}  // namespace

void CameraFraming::Fields(FieldVisitor& f) {
    BD_FIELDS(f, reach, waveLead, inset, easeOut, easeIn, maxStandBack, shakeTime);
}

void CameraFraming::Shake(float strength) {
    if (GameSettings::Instance && GameSettings::Instance->values().reduceMotion) return;
    if (_shakeLeft > 0 && _shakeStrength * _shakeLeft / std::max(shakeTime, 1e-3f) > strength) return;
    _shakeStrength = strength;
    _shakeLeft = shakeTime;
}

Vec3 CameraFraming::Fit(const Vec3& position, const Quat& rotation, float fov, float aspect,
                        const std::vector<Vec3>& points, const Vec2& lo, const Vec2& hi, float maxBack) {
    if (points.empty() || !(hi.x > lo.x) || !(hi.y > lo.y)) return Vec3(0);
    const float tanV = std::tan(fov * math::kDeg2Rad * 0.5f), tanH = tanV * aspect;
    const Quat inverse = glm::inverse(rotation);
    std::vector<Vec3> c;
    c.reserve(points.size());
    for (const Vec3& p : points) c.push_back(inverse * (p - position));
    // Stepping back by k and aside by (a, b) puts a point at (x - a, y - b, z + k); it shows
    // when lo.x tanH (z + k) <= x - a <= hi.x tanH (z + k), and so for y. Every pair of points
    // asks k to be large enough for one a (and one b) to serve both.
    float k = 0;
    for (const Vec3& p : c) k = std::max(k, 1.0f - p.z);  // in front of the camera
    auto need = [&](int axis, float t) {
        for (const Vec3& i : c)
            for (const Vec3& j : c)
                k = std::max(k, (i[axis] - j[axis] - t * (hi[axis] * i.z - lo[axis] * j.z)) / (t * (hi[axis] - lo[axis])));
    };
    need(0, tanH);
    need(1, tanV);
    k = std::min(k, maxBack);
    // The shift aside closest to none that serves every point.
    auto aside = [&](int axis, float t) {
        float from = -1e9f, to = 1e9f;
        for (const Vec3& p : c) {
            from = std::max(from, p[axis] - hi[axis] * t * (p.z + k));
            to = std::min(to, p[axis] - lo[axis] * t * (p.z + k));
        }
        return from > to ? (from + to) * 0.5f : std::clamp(0.0f, from, to);
    };
    return rotation * Vec3(aside(0, tanH), aside(1, tanV), -k);
}

void CameraFraming::Collect(std::vector<Vec3>& points) const {
    const Player* player = Player::Instance.get();
    const GameManager* gm = GameManager::Instance.get();
    if (!player || !gm) return;
    const Vec3 at = player->transform().position();
    Figure(points, at, 2.5f);
    // Some ground south of it, so it does not stand on the view's bottom edge.
    points.push_back(at + Vec3(0, 0, -3));
    // The top of what it carries.
    for (const auto* stack : {&player->_stackedBlocks, &player->_stackedMoneys})
        for (const Ref<Transform>& item : *stack)
            if (item) points.push_back(item->position() + Vec3(0, 0.3f, 0));
    const float within = gm->shootDistance + reach;
    for (const Ref<Enemy>& e : gm->EnemiesList)
        if (const Enemy* enemy = e.get(); enemy && enemy->_isAlive &&
                                          glm::distance(enemy->transform().position(), at) <= within)
            Figure(points, enemy->transform().position(), 2.2f);
    const Spawner* spawner = Spawner::Instance.get();
    if (spawner && spawner->nextWaveTime() >= 0 && spawner->nextWaveTime() - time().gameTime() <= waveLead)
        for (const Transform* point : spawner->transform().children())
            if (glm::distance(point->position(), at) <= within) Figure(points, point->position(), 2.2f);
}

void CameraFraming::OnLateFrame() {
    Camera* camera = object().Get<Camera>();
    if (!camera || Camera::Main(scene()) != camera) return;
    const float dt = time().frameTime();
    const GameManager* gm = GameManager::Instance.get();
    // At the end the view stays as it was.
    if (!(gm && gm->IsGameEndedForever)) {
        std::vector<Vec3> points;
        Collect(points);
        const Screen& s = engine().screen();
        const screenpoint::ClearView* view = scene().FindSystem<screenpoint::ClearView>();
        const float pad = inset * (view ? view->scale : 1.0f);
        screenpoint::Area area = screenpoint::ClearArea(scene());
        area.min += Vec2(pad);
        area.max -= Vec2(pad);
        const Vec2 size(static_cast<float>(std::max(1, s.width)), static_cast<float>(std::max(1, s.height)));
        const Vec2 lo = area.min / size * 2.0f - 1.0f, hi = area.max / size * 2.0f - 1.0f;
        const Transform& t = camera->transform();
        const Vec3 pose = t.position() - camera->poseOffset();
        const Vec3 target = points.empty() ? Vec3(0)
                                           : Fit(pose, t.rotation(), camera->fieldOfView, size.x / size.y, points, lo, hi,
                                                 maxStandBack);
        // Quick while something to frame is outside the view as it stands, slow once all shows.
        bool outside = false;
        const Camera& c = *camera;
        for (const Vec3& p : points) {
            const Vec3 local = glm::inverse(t.rotation()) * (p - pose - _framing);
            const float tanV = std::tan(c.fieldOfView * math::kDeg2Rad * 0.5f);
            const Vec2 n(local.x / (std::max(local.z, 1e-3f) * tanV * size.x / size.y), local.y / (std::max(local.z, 1e-3f) * tanV));
            if (local.z < 1 || n.x < lo.x || n.y < lo.y || n.x > hi.x || n.y > hi.y) outside = true;
        }
        const float tau = outside ? easeOut : easeIn;
        _framing += (target - _framing) * (1.0f - std::exp(-dt / std::max(tau, 1e-3f)));
    }
    Vec3 shake(0);
    if (_shakeLeft > 0) {
        _shakeLeft = std::max(0.0f, _shakeLeft - dt);
        _shakeClock += dt;
        // Two sines across the view, fading out: a jolt without the game's random draws.
        const float fade = _shakeLeft / std::max(shakeTime, 1e-3f);
        const float a = _shakeStrength * fade * fade;
        const Transform& t = camera->transform();
        shake = t.right() * (a * std::sin(_shakeClock * 83.0f)) + t.up() * (a * std::sin(_shakeClock * 61.0f + 1.3f));
    }
    camera->SetPoseOffset(_framing + shake);
}

/*
 * Turns hits on the character and the deaths of enemies into short effects on the screen. Nothing
 * calls in from the fight: OnFrame compares the character's hit count and the enemies' alive flags
 * with what it saw a frame earlier. Hit starts the effects and their timers, OnFrame runs the
 * timers down, and Kills handles the fallen and then notes who is alive for the next frame.
 */
#include "game/hud/HitFeedback.h"

#include <algorithm>

#include "game/combat/Enemy.h"
#include "game/flow/GameManager.h"
#include "game/hud/CameraFraming.h"
#include "game/hud/SoundCue.h"
#include "game/player/Player.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Vibration.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void HitFeedback::Fields(FieldVisitor& f) {
    BD_FIELDS(f, edge, edgeColor, edgeTime, edgeLeast, flashTime, flashColor, shakeLeast, shakeMost, vibrationMs,
              hurtSound, damageText, killPop, killSwell);
}

void HitFeedback::OnFrame() {
    if (const Player* player = Player::Instance.get()) {
        // A new level's character starts its own count.
        if (player->hitsTaken() < _seenHits) _seenHits = 0;
        // Several hits between two frames give one reaction, with the damage of the last.
        if (player->hitsTaken() > _seenHits) Hit(player->lastDamage(), player->maxHp());
        _seenHits = player->hitsTaken();
    }
    // The pulse and the glow fade on real time: the pause screen must not hold them.
    const float dt = std::min(0.1f, time().unscaledFrameTime());
    _edgeLeft = std::max(0.0f, _edgeLeft - dt);
    if (Image* e = edge.get()) {
        // The share of the pulse still left, squared below so that it drops fast and fades out
        // gently: at half time a quarter of the strength remains. The lower bound avoids dividing
        // by an edgeTime of zero.
        const float x = _edgeLeft / std::max(edgeTime, 1e-3f);
        Color c = edgeColor;
        c.a *= _edgeStrength * x * x;
        e->color = c;
        // Switched off once it is too faint to see.
        e->object().SetActive(c.a > 0.003f);
    }
    if (_flashLeft > 0) {
        _flashLeft -= dt;
        // Reached once per glow, as the timer is no longer above zero afterwards.
        if (_flashLeft <= 0) Flash(false);
    }
    Kills();
}

void HitFeedback::Hit(int damage, int maxHp) {
    // 25 damage of 100 gives 0.25; without a known maximum the hit counts as a full one.
    const float share = maxHp > 0 ? std::clamp(static_cast<float>(damage) / static_cast<float>(maxHp), 0.0f, 1.0f) : 1.0f;
    // With edgeLeast at 0.4 a share of 0.25 gives 0.4 + 0.6 * 0.25 = 0.55. A weaker hit does not
    // dim a pulse still running, while the strength of a finished one is ignored.
    _edgeStrength = std::max(_edgeLeft > 0 ? _edgeStrength : 0.0f, edgeLeast + (1 - edgeLeast) * share);
    _edgeLeft = edgeTime;
    if (Camera* camera = Camera::Main(scene()))
        if (auto* framing = camera->object().Get<CameraFraming>()) framing->Shake(shakeLeast + (shakeMost - shakeLeast) * share);
    // Asked for on each hit; GameSettings switches the service itself on or off.
    engine().vibration().Vibrate(vibrationMs);
    scene().System<CueLimiter>().Play(hurtSound, 0.8f, 0.08f);
    Flash(true);
    _flashLeft = flashTime;
    const Player* player = Player::Instance.get();
    if (damageText && player) {
        SceneObject& popup = Instantiate(*damageText, player->transform().position() + Vec3(0, 2.9f, 0), Quat{1, 0, 0, 0});
        if (Text* label = popup.GetInChildren<Text>(true)) label->text = "-" + std::to_string(damage);
        Destroy(popup, 0.8f);
    }
}

void HitFeedback::Flash(bool on) {
    if (!on) {
        // The renderers are looked up again through their references, as one may have gone during
        // the glow.
        for (const Tint& t : _tinted)
            if (MeshRenderer* r = t.renderer.get())
                if (Material* m = r->material()) m->color = t.color;
        _tinted.clear();
        return;
    }
    // Tinting again would also note the tinted colours as the ones to put back.
    if (!_tinted.empty()) return;  // glowing already: the glow just lasts longer
    const Player* player = Player::Instance.get();
    if (!player) return;
    for (MeshRenderer* r : player->object().GetAllInChildren<MeshRenderer>(false)) {
        Material* m = r->material();
        if (!m) continue;
        _tinted.push_back({r, m->color});
        // Multiplied per channel, so the material's own colour still shows through; alpha is kept.
        m->color = Color{m->color.r * flashColor.r, m->color.g * flashColor.g, m->color.b * flashColor.b, m->color.a};
    }
}

void HitFeedback::Kills() {
    for (const Ref<Enemy>& e : _alive) {
        Enemy* enemy = e.get();
        // An enemy already removed gets no effect. One that fell is handled once, since the list
        // rebuilt below takes in the living only.
        if (!enemy || enemy->_isAlive) continue;
        // Fallen since the last frame: it still lies where it fell.
        Transform& body = enemy->transform();
        if (killPop) Destroy(Instantiate(*killPop, body.position() + Vec3(0, 0.8f, 0), Quat{1, 0, 0, 0}), 1.5f);
        // Noted before the swell starts, as this is the size the body returns to.
        const Vec3 s = body.localScale();
        Tweens& tweens = scene().tweens();
        tweens.ScaleTo(body, s * killSwell, 0.08f, Ease::OutQuad);
        // The body and its size are passed as parameters because a coroutine keeps copies of
        // those, while captures would end with the lambda. The reference is checked after the
        // wait, as the body may be gone by then.
        StartRoutine([](Ref<Transform> t, Vec3 back) -> Routine {
            co_await Seconds(0.08f);
            if (Transform* b = t.get()) b->scene().tweens().ScaleTo(*b, back, 0.2f, Ease::InOutQuad);
        }(&body, s));
    }
    _alive.clear();
    if (const GameManager* gm = GameManager::Instance.get())
        for (const Ref<Enemy>& e : gm->EnemiesList)
            if (e && e->_isAlive) _alive.push_back(e);
}

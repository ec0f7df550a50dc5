/*
 * Turns pointer and key input into one direction per frame, by priority. An open shop, the title
 * or a won stage forces zero; otherwise the keys steer while no pointer is in play, and after them
 * the pointer places the ring and drags the knob. The early returns keep a later source from
 * overwriting the direction of an earlier one.
 */
#include "game/player/Joystick.h"

#include <cmath>

#include "game/common/Instance.h"
#include "game/flow/UIManager.h"
#include "game/stages/StageDirector.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

void Joystick::Fields(FieldVisitor& f) {
    BD_FIELDS(f, center, knob, range, fixedJoystick, direction, start, _keysSteer);
}

void Joystick::OnCreate() { ClaimInstance(Instance, *this); }

void Joystick::OnFirstFrame() { ShowHide(false); }

void Joystick::ShowHide(bool state) {
    if (RectTransform* c = center.get()) c->object().SetActive(state);
    if (RectTransform* k = knob.get()) k->object().SetActive(state);
}

// Opposite keys cancel out but still count as steering: A with D gives (0, 0) and true. W with D
// gives about (0.71, 0.71), so a diagonal is no longer than a straight direction.
bool Joystick::KeyDirection(Vec2& out) const {
    const Input& in = engine().input();
    const float x = (in.key("d") || in.key("right") ? 1.0f : 0.0f) - (in.key("a") || in.key("left") ? 1.0f : 0.0f);
    const float y = (in.key("w") || in.key("up") ? 1.0f : 0.0f) - (in.key("s") || in.key("down") ? 1.0f : 0.0f);
    const bool any = in.key("w") || in.key("a") || in.key("s") || in.key("d") || in.key("up") || in.key("down") ||
                     in.key("left") || in.key("right");
    // Normalizing a zero vector would divide by zero.
    out = (x != 0 || y != 0) ? glm::normalize(Vec2(x, y)) : Vec2(0, 0);
    return any;
}

void Joystick::OnFrame() {
    const UIManager* ui = UIManager::Instance.get();
    const SceneObject* panel = ui ? ui->upgradePanel.get() : nullptr;
    const StageDirector* stages = StageDirector::Instance.get();
    // The character stands still while the shop is open, at the title and once the stage is won.
    if ((panel && panel->activeSelf()) || (stages && (stages->titleShowing() || stages->stageWon()))) {
        ShowHide(false);
        direction = Vec2(0, 0);
        _keysSteer = false;
        return;
    }

    const Input& in = engine().input();
    // A press a button took is not the stick's.
    const bool pointerFree = !in.pointerClaimed();

    // The frame of a release is left out here, so that it reaches the code at the end that hides
    // the stick.
    if (pointerFree && !in.pointerHeld() && !in.pointerUp()) {
        Vec2 keys;
        if (KeyDirection(keys)) {
            direction = keys;
            _keysSteer = true;
            return;
        }
        if (_keysSteer) direction = Vec2(0, 0);
        _keysSteer = false;
    }
    if (!pointerFree) return;

    RectTransform* c = center.get();
    RectTransform* k = knob.get();
    if (!c || !k) return;
    const Vec2 p = in.pointerPosition();
    // The press only places the ring and the knob together; the direction is worked out from the
    // following held frames.
    if (in.pointerDown()) {
        ShowHide(true);
        start = p;
        k->transform().SetPosition(Vec3(p.x, p.y, 0));
        c->transform().SetPosition(Vec3(p.x, p.y, 0));
        _keysSteer = false;
    } else if (in.pointerHeld()) {
        k->transform().SetPosition(Vec3(p.x, p.y, 0));
        const Vec3 centre = c->transform().position();
        Vec3 d = k->transform().position() - centre;
        // The ring's size is in layout units; the pointer moves in screen pixels.
        const float r = c->sizeDelta->x * range * std::abs(c->transform().lossyScale().x);
        // With r = 200 and the pointer at (300, 400) from the ring, the length 500 is cut to 200
        // and the knob sits at (120, 160). The direction is then (0.6, 0.8).
        if (glm::dot(d, d) > r * r) d = glm::length(d) > 0 ? glm::normalize(d) * r : Vec3(0);
        k->transform().SetPosition(centre + d);
        const Vec3 v = k->transform().position() - centre;
        const float len = glm::length(v);
        // Only the angle counts: beyond the tiny threshold, a slight push gives the same unit
        // length as a full one.
        direction = len > 1e-05f ? Vec2(v.x / len, v.y / len) : Vec2(0, 0);
    }
    // A press and release within one frame shows the stick and hides it again.
    if (in.pointerUp() && !in.pointerHeld()) {
        ShowHide(false);
        direction = Vec2(0, 0);
    }
}

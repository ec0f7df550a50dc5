/*
 * Runs a wheat plant as an endless loop of two methods: Cut hides the plant, spawns its leavings
 * and starts Grow, and Grow waits and calls Cut again. The first frame finds the models, collider
 * and animator that both use, then enters the loop through Cut, or through Grow when the scene was
 * restored. nextCutAt_ carries the due time across a restore.
 */
#include "game/economy/Wheat.h"

#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"

namespace {
// Depth-first over `t` and its descendants, inactive ones included; the last match wins.
void FindModels(Transform& t, Ref<SceneObject>& model, Ref<SceneObject>& modelCut) {
    if (t.object().name() == "model") model = &t.object();
    if (t.object().name() == "model_cut") modelCut = &t.object();
    for (Transform* c : t.children()) FindModels(*c, model, modelCut);
}
}  // namespace

void Wheat::Fields(FieldVisitor& f) {
    BD_FIELDS(f, _growTimer, _randomRotX, _randomRotZ, _randomScaleY, _trunkCut, _dropItem, _model, _modelCut,
              _collider, _animator);
    f.Field("_nextCutAt", nextCutAt_);
    // Cut and Grow restart each other without end, so the period is held at kMinRepeatPeriod or
    // more.
    f.AtLeast("_growTimer", _growTimer, kMinRepeatPeriod);
}

void Wheat::OnFirstFrame() {
    // A kept field has its tilt, its stubble and its bundle already: it only grows on, to the
    // cut that was due.
    if (scene().restored()) {
        FindModels(transform(), _model, _modelCut);
        _collider = object().Get<BoxCollider>();
        _animator = object().GetInChildren<Animator>(true);
        const double due = nextCutAt_ - time().gameTime();
        // With a cut due at 40 and the game time at 37 it waits 3 seconds; with no cut noted, or
        // one already past, -1 selects a full _growTimer.
        StartRoutine(Grow(nextCutAt_ >= 0 && due >= 0 ? due : -1));
        return;
    }
    const float a = random().Range(_randomRotX.x, _randomRotX.y);
    const float b = random().Range(_randomRotZ.x, _randomRotZ.y);
    transform().Rotate(Vec3(a, 0, b));
    Vec3 scale = transform().localScale();
    scale.y = random().Range(_randomScaleY.x, _randomScaleY.y);
    transform().SetLocalScale(scale);

    // The lookups come before Cut, which hides the models and turns the collider off through these
    // references.
    FindModels(transform(), _model, _modelCut);
    _collider = object().Get<BoxCollider>();
    _animator = object().GetInChildren<Animator>(true);
    Cut();
}

void Wheat::Cut() {
    if (_model) _model->SetActive(false);
    if (_modelCut) _modelCut->SetActive(false);
    if (_collider) _collider->SetEnabled(false);

    const Vec3 at = transform().position();
    if (_trunkCut) {
        // Placed under the plant's parent rather than the plant, so the plant's own tilt and
        // height scale do not act on the stubble.
        SceneObject& stubble = Instantiate(*_trunkCut, at, Quat(1, 0, 0, 0), transform().parent());
        const float a = static_cast<float>(random().Range(-10, 10));
        const float b = static_cast<float>(random().Range(-10, 10));
        stubble.transform().Rotate(Vec3(a, 0, b));
    }
    if (_dropItem) {
        SceneObject& item = Instantiate(*_dropItem, at + Vec3(-0.3f, 0.1f, 0), Quat(1, 0, 0, 0));
        item.transform().Rotate(Vec3(0, static_cast<float>(random().Range(0, 180)), 0));
    }
    StartRoutine(Grow());
}

void Wheat::EnableCollider() {
    if (_collider) _collider->SetEnabled(true);
}

Routine Wheat::Grow(double wait) {
    if (wait < 0) wait = _growTimer;
    // Noted before the wait begins, so a level kept during the wait knows when the cut was due.
    nextCutAt_ = time().gameTime() + wait;
    co_await Seconds(wait);
    if (_model) _model->SetActive(true);
    if (_animator) {
        _animator->SetEnabled(true);
        _animator->Play("wheat_grow", 0, 0);
    }
    if (_modelCut) _modelCut->SetActive(false);
    Cut();
}

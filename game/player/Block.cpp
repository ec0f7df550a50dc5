/*
 * Flies a carried piece to its target and applies what the arrival means. Stack and Unstack set
 * the purpose, target and offset and wake the frame hook; OnFrame then advances _tParam until it
 * reaches 1, attaches the piece to the target and passes the purpose to DestroyMe. The limit flash
 * changes a material that other pieces may wear too, which is why its end is tracked by a flag and
 * also handled on destruction.
 */
#include "game/player/Block.h"

#include "game/economy/CollectArea.h"
#include "game/economy/SellArea.h"
#include "game/economy/SpawnArea.h"
#include "game/flow/FeedbackManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"

namespace {
// The material asset a renderer shares, as a handle we can hand back to it later.
AssetRef<Material> SharedMaterialOf(const MeshRenderer& r, Assets& assets) {
    const Material* m = r.sharedMaterial();
    if (!m || !assets.Exists(Material::kAssetKind, m->name)) return {};
    std::shared_ptr<Material> shared = assets.Get<Material>(m->name);
    // A matching name is not proof enough: the handle is given only when the asset is the very
    // object the renderer uses. Otherwise it is empty, and Wear ignores an empty handle.
    return shared.get() == m ? AssetRef<Material>(shared) : AssetRef<Material>();
}
}  // namespace

void Block::Fields(FieldVisitor& f) {
    BD_FIELDS(f, type, _destroyTime, _speed, _anchorPoint1, _anchorPoint2, _stackMaterial, _limitTexture,
              _textureTime, _origMaterial, _origTexture, _isMoving, _collider, _endPoint, _offset,
              _startPoint, _tParam, _objectPosition, _animator, _isDestroy, _couRunning, purpose,
              _targetSpawnArea);
}

void Block::OnCreate() {
    _collider = object().Get<BoxCollider>();
    _animator = object().GetInChildren<Animator>(true);
    if (MeshRenderer* r = object().GetInChildren<MeshRenderer>(true)) {
        _origMaterial = SharedMaterialOf(*r, engine().assets());
        if (_origMaterial) _origTexture = _origMaterial->GetTexture("_MainTex");
    }
}

void Block::OnDestroyed() {
    // A flash cut short (the scene unloads) must not leave the shared material flashed.
    if (_couRunning && _stackMaterial) _stackMaterial->SetTexture("_MainTex", _origTexture);
}

void Block::Wear(const AssetRef<Material>& material) {
    if (!material) return;
    if (MeshRenderer* r = object().GetInChildren<MeshRenderer>(true)) r->SetSharedMaterial(material);
}

void Block::Stack(Transform& position, int blockOrder, int _purpose) {
    // This tests the purpose of the previous flight, so it must come before the assignment below.
    if (purpose != 3 && FeedbackManager::Instance) FeedbackManager::Instance->ArrowShot().play(*this);
    purpose = _purpose;
    _isDestroy = false;
    _isMoving = true;
    // OnFrame puts its own hook to sleep when the piece rests; without this call a new flight
    // would not move.
    WakeHooks(kFrameHook);
    if (BoxCollider* c = _collider.get()) c->SetEnabled(false);
    _endPoint = &position;
    // Place 3 with a collider 0.2 high lies 0.6 above the stack point.
    _offset = Vec3(0, (_collider ? _collider->size->y : 0.0f) * static_cast<float>(blockOrder), 0);
    // Sharing the target's parent puts both local positions in one space, which the curve in
    // OnFrame relies on.
    transform().SetParent(position.parent(), true);
    _startPoint = &transform();
    if (Animator* a = _animator.get()) a->Play("block_bounce", 0, 1);
    Wear(_stackMaterial);
}

float Block::stackStep() const { return _collider ? _collider->size->y : 0.0f; }

void Block::SetStackOffset(const Vec3& offset) {
    _offset = offset;
    // A landed block is the stack point's child at its offset.
    if (!_isMoving && _endPoint && transform().parent() == _endPoint.get())
        transform().SetLocalPosition(offset);
}

void Block::Unstack(Transform& position, int _purpose, Ref<SpawnArea> _area, bool IsInstantDestroy) {
    if (IsInstantDestroy) DestroyMe(0);
    if (FeedbackManager::Instance) FeedbackManager::Instance->Loot().play(*this);
    _targetSpawnArea = _area;
    purpose = _purpose;
    _isDestroy = true;
    _isMoving = true;
    WakeHooks(kFrameHook);
    _startPoint = &transform();
    _endPoint = &position;
    transform().SetParent(position.parent(), true);
    // A landed piece still has _tParam at 1 or more, and without the reset it would skip the curve
    // and arrive on the next frame.
    _tParam = 0;
    _offset = Vec3(0);
    Wear(_origMaterial);
}

void Block::OnFrame() {
    // A piece at rest has nothing to do until it is sent flying.
    if (!_isMoving) return SleepHooks(kFrameHook);
    Transform* end = _endPoint.get();
    if (!end) {
        // The target is gone: the item stays where it is.
        _isMoving = false;
        // DestroyMe is not reached, so a flight that lost its target pays and fills nothing.
        return;
    }
    Transform& self = transform();
    if (_tParam < 1) {
        _tParam += time().frameTime() * _speed;
        const float t = _tParam;
        const float u = 1 - t;
        // The curve starts from the current position in each frame, not from the launch point, so
        // the piece closes in faster than a fixed curve would. At t = 0.5 with zero anchor points,
        // that one frame covers half of the remaining way. The end is read afresh too, so a moving
        // target is followed.
        const Vec3 p0 = self.localPosition();
        const Vec3 p1 = p0 + _anchorPoint1;
        const Vec3 p3 = end->localPosition() + _offset;
        const Vec3 p2 = p3 + _anchorPoint2;
        _objectPosition = u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
        self.SetLocalPosition(_objectPosition);
    } else {
        _isMoving = false;
        // Position and rotation are taken over while both still have the same parent; after
        // SetParent the same numbers would be read in the target's own space.
        self.SetLocalPosition(math::MoveTowards(self.localPosition(), end->localPosition() + _offset, 100));
        self.SetLocalRotation(end->localRotation());
        self.SetParent(end, true);
        DestroyMe(purpose);
    }
}

// Codes 0 and 2 match no branch, so a picked-up piece stays on its stack.
void Block::DestroyMe(int _purpose) {
    if (_purpose == 3) {
        if (SpawnArea* area = _targetSpawnArea.get()) area->FillMe();
        Destroy(object());
    } else if (_purpose == 1) {
        if (SellArea* sell = SellArea::Instance.get()) sell->FillAnim();
        if (CollectArea* collect = CollectArea::Instance.get()) collect->AddWood();
        engine().events().Tell("sale");
        Destroy(object());
    }
}

void Block::SetLimitTexture() {
    // Calls during a running flash start no second one; the routine clears the flag when it ends.
    if (!_couRunning) StartRoutine(ChangeTexture(_textureTime, _limitTexture));
    _couRunning = true;
}

Routine Block::ChangeTexture(float time, AssetRef<Texture> texture) {
    if (_stackMaterial) _stackMaterial->SetTexture("_MainTex", texture);
    co_await Seconds(time);
    if (_stackMaterial) _stackMaterial->SetTexture("_MainTex", _origTexture);
    _couRunning = false;
}

Routine Block::DestroyOnTime(float time) {
    co_await Seconds(time);
    if (_isDestroy) Destroy(object());
}

#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

class Animator;
class BoxCollider;
class SpawnArea;

// An item the character can carry (a ground piece of wood or wheat, or a money piece). It flies
// itself along a cubic curve, in the space of its target's parent, onto the stack point or into
// an area that consumes it; the purpose code says which:
// 0 pick-up, 1 sell, 2 money pick-up, 3 spend.
class Block final : public Component {
public:
    bool type = false;

    // Flies onto a stack: `position` is the stack point, `blockOrder` the 1-based place.
    void Stack(Transform& position, int blockOrder, int _purpose);
    // Flies off the stack to a consuming area (`_area` for a spend, none for a sell).
    void Unstack(Transform& position, int _purpose, Ref<SpawnArea> _area, bool IsInstantDestroy);
    // Flashes the limit texture on the shared stack material: the stack is full.
    void SetLimitTexture();
    // The arrival effect of a consuming flight; run at the end of every flight.
    void DestroyMe(int _purpose);
    // Moves the block's place on its stack: one in flight aims there, one that landed goes there.
    void SetStackOffset(const Vec3& offset);
    // The stacking step: its collider's height.
    float stackStep() const;

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;
    Routine ChangeTexture(float time, AssetRef<Texture> texture);
    Routine DestroyOnTime(float time);
    // Gives the first renderer in the block's hierarchy this shared material.
    void Wear(const AssetRef<Material>& material);

    float _destroyTime = 0;
    float _speed = 0;
    Vec3 _anchorPoint1{0};
    Vec3 _anchorPoint2{0};
    AssetRef<Material> _stackMaterial;
    AssetRef<Texture> _limitTexture;
    float _textureTime = 0;
    AssetRef<Material> _origMaterial;
    AssetRef<Texture> _origTexture;
    bool _isMoving = false;

public:
    Ref<BoxCollider> _collider;  // its size along y is the stacking step

private:
    Ref<Transform> _endPoint;
    Vec3 _offset{0};
    Ref<Transform> _startPoint;
    float _tParam = 0;
    Vec3 _objectPosition{0};
    Ref<Animator> _animator;
    bool _isDestroy = true;
    bool _couRunning = false;
    int purpose = 0;
    Ref<SpawnArea> _targetSpawnArea;
};

#pragma once
#include <string>

#include "platform/core/Component.h"

class Image;

// The health pattern of enemies, warriors and barriers: hit points, the alive flag, a hit
// effect on every hit and a hit-point bar that a surviving hit shows and its timer hides. Each
// kind adds its own Die() and declares the fields among its own (see BarFields, PointFields).
class UnitHealth : public Component {
public:
    Ref<SceneObject> Canvas;  // root of the hit-point bar; carries its HPBarClose
    Ref<Image> hpImage;
    Ref<Image> hpEffectImage;  // trails the health image down
    bool _isAlive = true;

    float maxHitPoints() const { return _maxHP; }

    // A bullet's hit; ignored once dead. The killing hit runs Die() and leaves the bar alone.
    void TakeDamage(int _damage);
    // The same from a unit of kind `by`, which the death of an enemy tells.
    void TakeDamage(int _damage, const std::string& by);

    // The bar rule, shared with the character's bar: the health image shows `ratio`, the
    // trailing image falls after it at `hurtSpeed` fill units per second (never rising
    // gradually), and the bar keeps one world orientation however its owner turns. True when
    // the bar is at rest: both images show the ratio and it did not have to turn back.
    static bool RefreshBar(const Component& owner, float ratio, Image* hp, Image* trailing, float hurtSpeed,
                           SceneObject* canvas);

protected:
    // `hitEffect` names the effect of a hit: "TakeDamage_<hitEffect>".
    explicit UnitHealth(int hitEffect) : hitEffect_(hitEffect) {}

    // Full hit points, at activation.
    void SetHitPoints(float hp) {
        _maxHP = _currentHP = hp;
        WakeHooks(kFrameHook);
    }
    // Every frame while alive, unless at rest (true): then nothing changes it until a hit, new
    // hit points or a turn of its owner, which wake the frame hook again.
    bool CheckHPBar();
    virtual void Die() = 0;

    // The health fields, visited inline where each kind declares them, so a dump shows them
    // among the kind's own fields.
    void BarFields(FieldVisitor& f);    // Canvas, hpImage, hpEffectImage, hurtSpeed, _isAlive
    void PointFields(FieldVisitor& f);  // _maxHP, _currentHP

private:
    void DoCanvas();
    void InstantiateDeathParticle(int _type);

    float hurtSpeed = 0.9f;

protected:
    std::string _lastHitBy;  // kind of the unit whose bullet hit last

private:
    float _maxHP = 0;      // never changes after activation
    float _currentHP = 0;  // only decreases; exactly 0 once dead
    int hitEffect_;
};

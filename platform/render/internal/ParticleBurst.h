#pragma once
#include <vector>

#include "platform/core/Object.h"

// A short effect (hit, smoke, death, destroy, muzzle): on its first frame it throws `count`
// particles from its object's position into a cone of `spread` degrees around the object's up
// axis (180: every direction), then moves them on frame time until their lifetime ends. Drawn
// as small cubes or camera-facing quads; the simulation runs headless too.
class ParticleBurst final : public Component {
public:
    enum class Shape { Cube = 0, Billboard = 1 };

    int count = 12;
    float speed = 4;            // launch speed, world units per second
    float speedJitter = 0.5f;   // each launch speed is scaled by 1 +- this
    float lifetime = 0.8f;      // seconds; each particle lives 0.6 .. 1.0 of it
    float size = 0.25f;         // edge length at birth; shrinks to 0 at death
    Color color{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};  // colour at death (alpha fades)
    float gravity = 9.81f;      // downward acceleration
    float drag = 1.0f;          // velocity loss per second (fraction)
    float spread = 60;          // half-angle of the launch cone, degrees
    Shape shape = Shape::Cube;
    bool worldSpace = true;     // particles stay where thrown when the object moves
    float delay = 0;            // seconds after the first frame before the burst

    struct Particle {
        Vec3 position{0};
        Vec3 velocity{0};
        float age = 0;
        float life = 1;
        float spin = 0;  // degrees, cubes tumble
    };
    const std::vector<Particle>& particles() const { return particles_; }
    int aliveCount() const { return static_cast<int>(particles_.size()); }
    bool emitted() const { return emitted_; }
    // Throws the burst now (again, when called a second time).
    void Emit();
    // Colour and edge length of a particle at its age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    // Where a particle is now (local bursts move with their object).
    Vec3 WorldPosition(const Particle& p) const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, count, speed, speedJitter, lifetime, size, color, endColor, gravity, drag, spread, shape,
                  worldSpace, delay);
    }

private:
    float Next01();  // own generator: effects never disturb the game's random sequence
    std::vector<Particle> particles_;
    bool emitted_ = false;
    float waited_ = 0;
    uint64_t rng_ = 0;
};

/*
 * Throws out a set number of particles once, then moves, ages and removes them frame by frame.
 * Emit() runs in the first frame when there is no delay, otherwise from OnFrame() once enough
 * frame time has passed. ColorOf(), SizeOf() and WorldPosition() work out a particle's look from
 * its stored state and the burst's settings, so nothing drawn is cached.
 */
#include "platform/render/internal/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/render/internal/RenderRegistry.h"

float ParticleBurst::Next01() {
    // splitmix64: tiny, and seeded per burst so effects never touch the game's generator.
    uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleBurst::Emit() {
    // Zero means not seeded yet; a generator that is already running carries on.
    if (!rng_) rng_ = (static_cast<uint64_t>(handleId().index) << 32) ^ handleId().generation ^ 0x5eedull;
    emitted_ = true;
    // Local particles start at zero and get the object's position in WorldPosition(); its rotation
    // is fixed into their velocity here.
    const Vec3 origin = worldSpace ? transform().position() : Vec3(0);
    const Quat rotation = transform().rotation();
    // A spread of 90 gives cosine 0, a half sphere; 180 gives -1, the full sphere.
    const float cosSpread = std::cos(std::clamp(spread, 0.0f, 180.0f) * math::kDeg2Rad);
    const int n = std::clamp(count, 0, 10000);
    particles_.reserve(particles_.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Uniform over the spherical cap around the up axis.
        const float cosTheta = 1 - Next01() * (1 - cosSpread);
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = 2 * math::kPi * Next01();
        const Vec3 dir = rotation * Vec3(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        Particle p;
        p.position = origin;
        // A speedJitter of 0.25 scales the speed by 0.75 to 1.25.
        p.velocity = dir * speed * (1 + speedJitter * (2 * Next01() - 1));
        // Lives run from 60 to 100 percent of `lifetime`; the floor keeps age / life from dividing
        // by zero.
        p.life = std::max(1e-3f, lifetime * (0.6f + 0.4f * Next01()));
        p.spin = 360 * Next01();
        particles_.push_back(p);
    }
}

Color ParticleBurst::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    return {color.r + (endColor.r - color.r) * t, color.g + (endColor.g - color.g) * t,
            color.b + (endColor.b - color.b) * t, color.a + (endColor.a - color.a) * t};
}

float ParticleBurst::SizeOf(const Particle& p) const {
    return size * (1 - std::clamp(p.age / p.life, 0.0f, 1.0f));
}

Vec3 ParticleBurst::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().position() + p.position;
}

void ParticleBurst::OnCreate() { RenderRegistry::Join(*this); }

void ParticleBurst::OnFirstFrame() {
    if (delay <= 0) Emit();
}

void ParticleBurst::OnFrame() {
    const float dt = time().frameTime();
    if (!emitted_) {
        waited_ += dt;
        if (waited_ >= delay) Emit();
        // New particles are first moved and aged in the next frame.
        return;
    }
    // Without the floor, drag 20 at dt 0.1 would give -1 and reverse the velocities.
    const float keep = std::max(0.0f, 1 - drag * dt);
    for (Particle& p : particles_) {
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.age += dt;
        p.spin += 180 * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
}

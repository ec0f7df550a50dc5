#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "game/GameRegistration.h"
#include "kit/KitRegistration.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/services/Vibration.h"
#include "platform/storage/KeyValueStore.h"

// An engine with in-memory services and an empty scene, for tests: build a small scene in code
// or load a fixture from tests/fixtures, then step it on a fixed frame time.
class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit TestWorld(uint64_t seed = 1) {
        RegisterPlatformComponents();
        RegisterGameComponents();
        RegisterKitComponents();
        Services s;
        auto store = std::make_unique<MemoryStore>();
        store_ = store.get();
        s.store = std::move(store);
        auto vib = std::make_unique<CountingVibration>();
        vibration_ = vib.get();
        s.vibration = std::move(vib);
        engine_ = std::make_unique<Engine>(BD_ASSET_DIR, std::move(s), seed);
        engine_->NewScene("Test");
    }

    Engine& engine() { return *engine_; }
    Scene& scene() { return *engine_->scene(); }
    MemoryStore& store() { return *store_; }
    CountingVibration& vibration() { return *vibration_; }

    SceneObject& Create(const std::string& name, Transform* parent = nullptr) {
        return scene().CreateObject(name, parent);
    }
    // Loads tests/fixtures/NAME.json as the active scene.
    Scene& LoadFixture(const std::string& name) {
        return engine_->LoadSceneFile(std::string(BD_TEST_FIXTURES) + "/" + name + ".json");
    }
    Scene& LoadScene(const std::string& name) { return engine_->LoadScene(name); }
    // Builds scene data given as JSON text into the active scene; returns the roots.
    std::vector<SceneObject*> Build(const std::string& json) {
        return scenefile::Build(scene(), nlohmann::json::parse(json), "inline");
    }

    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine_->Frame(dt);
    }
    // Steps whole frames until at least `seconds` more of game time have passed.
    void StepSeconds(double seconds, float dt = kFrame) {
        const double end = engine_->time().gameTime() + seconds;
        while (engine_->time().gameTime() + 1e-7 < end) engine_->Frame(dt);
    }
    double now() { return engine_->time().gameTime(); }

private:
    std::unique_ptr<Engine> engine_;
    MemoryStore* store_ = nullptr;
    CountingVibration* vibration_ = nullptr;
};

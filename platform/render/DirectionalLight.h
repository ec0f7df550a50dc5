#pragma once
#include "platform/core/Object.h"

// The scene's sun: light along its object's forward axis, with an optional shadow map that
// covers `shadowDistance` around the camera's view, plus the ambient light of the scene.
class DirectionalLight final : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 0.7f;
    bool shadows = true;
    float shadowDistance = 40;
    float shadowStrength = 0.55f;  // 0: shadows invisible, 1: only ambient light in shadow
    Color ambient{0.5f, 0.52f, 0.58f, 1};

    // The first enabled light of a scene, or null (the renderer then uses a default sun).
    static DirectionalLight* Main(const Scene& scene);
    void OnCreate() override;

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, color, intensity, shadows, shadowDistance, shadowStrength, ambient);
    }
};

#pragma once
#include <memory>

#include "platform/core/Object.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Material.h"
#include "platform/render/Motion.h"

// Draws a mesh with a material at its object's transform.
class MeshRenderer final : public Component {
public:
    AssetRef<Mesh> mesh;
    bool castShadows = true;
    // Added when drawn (set by scenery; not a scene field).
    Motion motion;

    // The material every user of the asset shares; a change shows on all of them.
    Material* sharedMaterial() const;
    void SetSharedMaterial(AssetRef<Material> m);
    // This renderer's own instance, made from the shared one on first use.
    Material* material();
    // What draws: the own instance when there is one, else the shared material (may be null).
    const Material* drawnMaterial() const { return instance_ ? instance_.get() : material_.get(); }

    void OnCreate() override;

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, mesh);
        f.Field("material", material_);
        BD_FIELDS(f, castShadows);
    }

private:
    AssetRef<Material> material_;
    std::shared_ptr<Material> instance_;
};

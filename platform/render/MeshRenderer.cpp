/*
 * Joins the renderer to its scene's registry and clones the shared material the first time
 * material() is called.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/internal/RenderRegistry.h"

void MeshRenderer::OnCreate() { RenderRegistry::Join(*this); }

Material* MeshRenderer::sharedMaterial() const { return material_.get(); }

void MeshRenderer::SetSharedMaterial(AssetRef<Material> m) {
    material_ = std::move(m);
    // With the old copy gone, the next material() call clones the new material.
    instance_.reset();
}

Material* MeshRenderer::material() {
    if (!instance_) {
        instance_ = material_ ? material_->Clone() : std::make_shared<Material>();
        if (!material_) instance_->name = "default (instance)";
    }
    return instance_.get();
}

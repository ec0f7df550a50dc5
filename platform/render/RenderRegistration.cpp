/*
 * Ties the drawing code to the asset store and the component registry. One function gives each
 * asset kind its folder, file extension and loader, and the other puts the component types under
 * fixed names.
 */
#include "platform/render/RenderRegistration.h"

#include "platform/core/Assets.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/VirtualCamera.h"
#include "platform/render/internal/ParticleBurst.h"
#include "platform/render/internal/Shader.h"

void RegisterRenderAssets(Assets& assets) {
    // This loader also takes the asset store, unlike the shader and texture loaders, which work
    // from the path alone.
    assets.RegisterKind(Material::kAssetKind, "materials", ".json",
                        [](Assets& a, const std::string&, const std::string& path) { return LoadMaterialFile(a, path); });
    assets.RegisterKind(Shader::kAssetKind, "shaders", ".json",
                        [](Assets&, const std::string&, const std::string& path) { return LoadShaderFile(path); });
    assets.RegisterKind(Texture::kAssetKind, "textures", ".png",
                        [](Assets&, const std::string&, const std::string& path) { return LoadTextureFile(path); });
    textures::RegisterAll(assets);
}

// The strings are the keys of the component types, so renaming a class need not change them.
void RegisterRenderComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<Camera>("Camera");
    r.Register<VirtualCamera>("VirtualCamera");
    r.Register<DirectionalLight>("DirectionalLight");
    r.Register<ParticleBurst>("ParticleBurst");
}

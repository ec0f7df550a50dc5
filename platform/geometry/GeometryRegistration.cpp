/*
 * Registers the loader that turns mesh JSON files into meshes, then adds the ready-made primitives
 * to the same assets.
 */
#include "platform/geometry/GeometryRegistration.h"

#include "platform/core/Assets.h"
#include "platform/geometry/Mesh.h"

void RegisterGeometryAssets(Assets& assets) {
    assets.RegisterKind(Mesh::kAssetKind, "meshes", ".json",
                        [](Assets& a, const std::string&, const std::string& path) { return LoadMeshFile(a, path); });
    primitives::RegisterAll(assets);
}

#pragma once

class Assets;

// Asset kind "mesh" (assets/meshes/*.json), plus the primitives made in code.
void RegisterGeometryAssets(Assets& assets);

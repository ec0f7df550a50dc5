#pragma once

class Assets;

// Asset kinds "mesh" (assets/meshes/*.json), "material" (assets/materials/*.json) and
// "texture" (assets/textures/*.png), plus the built-in meshes and textures made in code.
void RegisterRenderAssets(Assets& assets);
// MeshRenderer, Camera, VirtualCamera, DirectionalLight, ParticleBurst.
void RegisterRenderComponents();

#pragma once

class Assets;

// Asset kinds "material" (assets/materials/*.json), "shader" (assets/shaders/*.json) and
// "texture" (assets/textures/*.png), plus the built-in textures made in code (the meshes are
// platform/geometry's).
void RegisterRenderAssets(Assets& assets);
// MeshRenderer, Camera, VirtualCamera, DirectionalLight, ParticleBurst.
void RegisterRenderComponents();

#pragma once

class Scene;
class Engine;

// Draws the on-screen interface of a scene (overlay and world-space canvases) and runs the
// immediate-mode pass, into the current GL context, after the 3D frame.
void DrawUserInterface(Engine& engine, Scene& scene, int width, int height);

#pragma once
#include "platform/ui/RectTransform.h"

struct Screen;

// Root of a tree of on-screen elements. An overlay canvas covers the screen: the layout puts
// its object at the screen centre with a uniform scale, so every element's world position is
// its position in screen pixels from the bottom-left. A world canvas stays where its
// transform puts it; its elements are drawn with the main camera, one canvas pixel being
// `unitsPerPixel` world units (times the canvas object's own scale). Overlay canvases are placed
// at the start of every frame (before any first frame or frame hook) and before drawing.
class Canvas final : public Component {
public:
    enum class RenderMode { Overlay = 0, World = 1 };
    // (The fields that shape the canvas area are watched, see Watched.)
    LayoutField<RenderMode> renderMode = RenderMode::Overlay;
    // Overlay: the resolution the layout was made for. World: the canvas area in pixels,
    // centred on the object's origin.
    LayoutField<float> referenceWidth = 1080;
    LayoutField<float> referenceHeight = 1920;
    // Overlay scaling: 0 follows the screen width, 1 the height, values between blend them.
    LayoutField<float> matchWidthOrHeight = 0;
    float unitsPerPixel = 0.01f;
    // Overlay canvases draw in ascending order (ties in creation order), over world ones.
    int sortOrder = 0;
    // World canvases: hidden where nearer 3D content stands in front (ground marks under units).
    bool depthTest = false;

    // Screen pixels per canvas pixel for an overlay canvas on `screen` (1 for world canvases).
    float ScaleFactor(const Screen& screen) const;
    // Width and height of the canvas area in canvas pixels.
    Vec2 Size(const Screen& screen) const;
    // Not nested in another canvas (a nested one draws as part of its root).
    bool isRoot() const;
    // Puts a root overlay canvas over the screen (centre, scale); the UI system does it every
    // frame, so a resize takes effect on the next one.
    void Place();

    void OnCreate() override;
    void OnActivityChanged() override;
    void OnParentChanged() override;
    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, renderMode, referenceWidth, referenceHeight, matchWidthOrHeight, unitsPerPixel,
                  sortOrder, depthTest);
    }
};

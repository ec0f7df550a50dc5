#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/VirtualCamera.h"

// A tree that stands between the camera and the character fades, so a chop stays in view.
class CanopyFade final : public Component {
public:
    float radius = 1.7f;        // of the canopy, round a point `height` above the tree's foot
    float height = 2.2f;
    float fadedAlpha = 0.3f;
    float speed = 6;            // alpha per second

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, radius, height, fadedAlpha, speed, _alpha); }

private:
    void OnFrame() override;
    float _alpha = 1;
};

// Moves a gold popup a little aside from the last one, so quick gains do not pile up in one place.
class PopupSpread final : public Component {
public:
    float width = 0.6f;  // world units either side

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, width); }

private:
    void OnFirstFrame() override;
};

// Scales an overlay panel down until it fits its parent, less `margin` at the sides and
// `top` and `bottom` (the chips above), and centres it in what is left.
class ScreenFit final : public Component {
public:
    float margin = 40;
    float top = 0;
    float bottom = 0;

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, margin, top, bottom); }

private:
    void OnCreate() override { Fit(); }
    void OnFrame() override { Fit(); }
    void Fit();
};

// Hides the marks and hints below it while a card is up (the pause, the settings, the shop, the
// end of the game), so nothing of them shows through a card's dimmed screen. It works through
// the CanvasGroup on its object, which it adds when there is none.
class UnderCards final : public Component {
public:
    std::vector<Ref<SceneObject>> cards;

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, cards); }

private:
    void OnFrame() override;
};

// Keeps the labels of a world sign readable from any view: when the camera stands far off (the
// first view, a fight) the sign grows until its smallest capital letters stand `minCap` screen
// pixels tall, up to `maxGrowth` times its own size (beyond that signs would run into each
// other); close up it keeps its own size.
class LabelFloor final : public Component {
public:
    float minCap = 12.5f;
    float maxGrowth = 2.5f;

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, minCap, maxGrowth); }

private:
    void OnFirstFrame() override;
    void OnLateFrame() override;
    Vec3 _scale{1};
    float _cap = 0;  // world height of the smallest capital on the sign at its own size
};

// Anchors an overlay element one way on a tall screen and another on a wide one (a hint that
// keeps to the free ground of each view).
class OrientationAnchor final : public Component {
public:
    Vec2 portrait{0.5f, 0.5f};
    Vec2 landscape{0.5f, 0.5f};

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, portrait, landscape); }

private:
    void OnCreate() override { Fit(); }
    void OnFrame() override { Fit(); }
    void Fit();
};

// Gives the main camera a narrower view on a wide screen, so the world keeps its size next to
// the interface whichever way the screen is held.
class ViewFit final : public Component {
public:
    float portraitFieldOfView = 60;
    float landscapeFieldOfView = 44;

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, portraitFieldOfView, landscapeFieldOfView); }

private:
    void OnCreate() override { Fit(); }
    void OnFrame() override { Fit(); }
    void Fit();
};

// Keeps its object at the character's position plus a fixed offset in world axes: a point for a
// camera rig to look at ahead of the character (the fight view frames where enemies come from).
class FollowAhead final : public Component {
public:
    Vec3 offset{0, 0, 0};

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, offset); }

private:
    void OnFrame() override;
};

// The first view of a level: the base with the nearest tree beside it. The rig looks at the
// character from far enough to hold that tree too, until the player first steers or presses;
// then the character's own rig takes over.
class OpeningView final : public Component {
public:
    Ref<VirtualCamera> rig;
    Ref<Transform> focus;  // what the rig follows; the scene gives the rig the highest priority
    float margin = 2;      // world units kept round the tree
    // Where a portrait view centres, from the character: ahead of it, the far things of interest
    // (where the enemies come in) show below the chips instead of under them. A landscape view
    // is short, so it centres on the character and leaves them off the top.
    Vec3 portraitLead{0, 0, 0};
    // The rig the zoom-out button makes live: it is moved back, when it has to be, to stand
    // `widerBy` times as high as this view, so zooming out from the first view shows more.
    Ref<VirtualCamera> wider;
    float widerBy = 1.2f;

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, rig, focus, margin, portraitLead, wider, widerBy, _done); }

private:
    void OnFrame() override;
    bool _placed = false;
    bool _done = false;
};

/*
 * Places interface elements by anchors, pivot, size and offset, and compares where they end up
 * with positions worked out by hand. The tests build on UiTestScene, whose canvas starts at one
 * canvas pixel per screen pixel, so world positions there read as pixels from the bottom-left
 * corner. Fields are set first, world.Step() runs the layout, and the rectangle, world position or
 * offset is read back. Later tests change the screen, anchors or parent between steps, scale the
 * canvas, and load and dump scene data.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneFile.h"
#include "tests/platform/ui/UiTestScene.h"

namespace {

// Allows a thousandth of a unit, since the rectangle comes out of float arithmetic.
void ExpectRect(const UiRect& r, Vec2 min, Vec2 size) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.size.x, size.x, 1e-3f);
    EXPECT_NEAR(r.size.y, size.y, 1e-3f);
}

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vec2 rectMin, rectSize;  // in the parent's space; the parent is 400 x 200, pivot at its centre
};

TEST(RectTransform, AnchorsAndPivotGiveTheRectangleInTheParent) {
    // The size is the anchor span plus sizeDelta: stretched over 400 x 200 with -20 gives 380 x
    // 180. The offset runs from the anchor point to the pivot: in the top-right case the anchor is
    // (200, 100) from the parent's centre, -5 puts the pivot at (195, 95), and a 30 x 40 box
    // hanging from its own top-right corner starts at (165, 55).
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25}, {100, 50}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {-40, -5}, {100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {5, 6}, {-195, -94}, {30, 40}},
        {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {30, 40}, {-5, -5}, {165, 55}, {30, 40}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {-190, -90}, {380, 180}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, 0}, {-200, 70}, {400, 30}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestScene ui;
        RectTransform& panel = ui.Element("Panel", nullptr, {400, 200});
        RectTransform& e = ui.Element("E", &panel.transform());
        e.anchorMin = c.anchorMin;
        e.anchorMax = c.anchorMax;
        e.pivot = c.pivot;
        e.sizeDelta = c.sizeDelta;
        e.SetAnchoredPosition(c.anchoredPosition);
        // Read before a frame has run, so the rectangle must follow from the fields alone.
        ExpectRect(e.rect(), c.rectMin, c.rectSize);
        // A frame of layout changes nothing.
        ui.world.Step();
        ExpectRect(e.rect(), c.rectMin, c.rectSize);
        EXPECT_NEAR(e.anchoredPosition().x, c.anchoredPosition.x, 1e-3f);
        EXPECT_NEAR(e.anchoredPosition().y, c.anchoredPosition.y, 1e-3f);
    }
}

TEST(RectTransform, OverlayWorldPositionIsTheScreenPixelAndLayoutLeavesItAlone) {
    UiTestScene ui(800, 600);
    // Anchored at the bottom-left corner with a centred pivot, so the offset (100, 200) is also
    // the pixel its centre stands on.
    RectTransform& knob = ui.Element("Knob", nullptr, {60, 60}, {100, 200}, {0, 0});
    ui.world.Step();
    EXPECT_EQ(knob.transform().position(), Vec3(100, 200, 0));

    // Game code moves the element through its transform; the layout keeps it there.
    knob.transform().SetPosition({321.5f, 123.25f, 0});
    ui.world.Step(3);
    EXPECT_EQ(knob.transform().position(), Vec3(321.5f, 123.25f, 0));
    // The move has to come back as the new offset; with the anchor at (0, 0) both are the same
    // numbers.
    EXPECT_NEAR(knob.anchoredPosition().x, 321.5f, 1e-3f);
    EXPECT_NEAR(knob.anchoredPosition().y, 123.25f, 1e-3f);
    EXPECT_EQ(knob.sizeDelta->x, 60);

    // A centred element stands on the screen centre.
    RectTransform& centred = ui.Element("Centre", nullptr, {10, 10});
    EXPECT_EQ(centred.transform().position(), Vec3(400, 300, 0));
}

TEST(RectTransform, ResizeAndAnchorChangesKeepTheAnchoredPosition) {
    UiTestScene ui(800, 600);
    RectTransform& topRight = ui.Element("TopRight", nullptr, {50, 50}, {-10, -20}, {1, 1}, {1, 1});
    ui.world.Step();
    // The transform stands at the pivot, here the element's top-right corner: 800 - 10 and 600 -
    // 20.
    EXPECT_EQ(topRight.transform().position(), Vec3(790, 580, 0));

    ui.world.engine().screen() = {1000, 700};
    ui.canvas->referenceWidth = 1000;  // keep one pixel per canvas pixel
    ui.canvas->referenceHeight = 700;
    ui.world.Step();
    EXPECT_EQ(topRight.transform().position(), Vec3(990, 680, 0));

    // New anchors: the element follows them, the offset stays.
    topRight.anchorMin = topRight.anchorMax = {0, 0};
    ui.world.Step();
    // This offset from the bottom-left corner lies off the screen, and the layout does not clamp
    // it.
    EXPECT_EQ(topRight.transform().position(), Vec3(-10, -20, 0));
    EXPECT_EQ(topRight.anchoredPosition(), Vec2(-10, -20));
}

// The layout runs again only where what it works from changed, and everywhere it did: a canvas
// switched on after a resize it missed, and an element moved under another canvas before one,
// follow their anchors as if every frame had been laid out.
TEST(RectTransform, WhatMissedALayoutFollowsItsAnchorsAtTheNext) {
    UiTestScene ui(800, 600);
    RectTransform& stays = ui.Element("Stays", nullptr, {50, 50}, {-10, -20}, {1, 1}, {1, 1});
    RectTransform& moves = ui.Element("Moves", nullptr, {50, 50}, {-30, -40}, {1, 1}, {1, 1});
    SceneObject& other = ui.world.Create("Other");
    Canvas& second = other.Add<Canvas>();
    second.referenceWidth = 800;
    second.referenceHeight = 600;
    SceneObject& hiddenRoot = ui.world.Create("Hidden");
    Canvas& hidden = hiddenRoot.Add<Canvas>();
    hidden.referenceWidth = 800;
    hidden.referenceHeight = 600;
    RectTransform& inHidden = ui.Element("InHidden", &hiddenRoot.transform(), {50, 50}, {-10, -20}, {1, 1}, {1, 1});
    ui.world.Step();
    hiddenRoot.SetActive(false);
    // With true the element keeps its world position across the change of parent: 800 - 30, 600 -
    // 40.
    moves.transform().SetParent(&other.transform(), true);
    ui.world.Step();
    EXPECT_EQ(moves.transform().position(), Vec3(770, 560, 0));

    ui.world.engine().screen() = {1000, 700};
    // The switched-off canvas gets the new reference too, or its scale would not be 1 when it
    // comes back.
    for (Canvas* c : {ui.canvas, &second, &hidden}) {
        c->referenceWidth = 1000;
        c->referenceHeight = 700;
    }
    ui.world.Step();
    EXPECT_EQ(stays.transform().position(), Vec3(990, 680, 0));
    EXPECT_EQ(moves.transform().position(), Vec3(970, 660, 0));
    hiddenRoot.SetActive(true);
    ui.world.Step();
    // Left where the old layout put it, the element would still be at (790, 580).
    EXPECT_EQ(inHidden.transform().position(), Vec3(990, 680, 0));
}

TEST(Canvas, ScalesFromTheReferenceResolution) {
    // A match of 0 takes the width ratio, 1 the height ratio: 2160 x 1920 gives 2160 / 1080 = 2 or
    // 1920 / 1920 = 1. Between them the ratios blend as powers, not as a plain average: 2160 x 960
    // at 0.5 has ratios 2 and 0.5 and gives 1, where an average would give 1.25.
    struct Case {
        int width, height;
        float match;
        float scale;
    } cases[] = {
        {1080, 1920, 0, 1}, {540, 960, 0, 0.5f}, {540, 960, 1, 0.5f},
        {2160, 1920, 0, 2}, {2160, 1920, 1, 1},  {2160, 960, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        UiTestScene ui(c.width, c.height);
        ui.canvas->referenceWidth = 1080;
        ui.canvas->referenceHeight = 1920;
        ui.canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(ui.canvas->ScaleFactor(ui.world.engine().screen()), c.scale, 1e-5f);
        // Element positions in screen pixels follow the scale; sizes stay in canvas pixels.
        RectTransform& e = ui.Element("E", nullptr, {100, 100}, {100, 50}, {0, 0});
        // The canvas was placed at construction with its reference equal to the screen; the step
        // brings it to the new scale.
        ui.world.Step();
        EXPECT_NEAR(e.transform().position().x, 100 * c.scale, 1e-3f);
        EXPECT_NEAR(e.transform().position().y, 50 * c.scale, 1e-3f);
        Vec3 corners[4];
        e.WorldCorners(corners);
        EXPECT_NEAR(corners[2].x - corners[0].x, 100 * c.scale, 1e-3f);
    }
}

TEST(RectTransform, SceneDataPlacesElementsThroughTheAnchoredPosition) {
    UiTestScene ui(800, 600);
    // Gold carries both a position and an anchoredPosition, and the second decides: its anchor is
    // the top-left corner (0, 600), and (16, -16) from there is (16, 584).
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"path": "Hud", "components": [{"type": "Canvas", "fields": {"referenceWidth": 800, "referenceHeight": 600}}]},
        {"path": "Hud/Gold", "position": [5, 5, 0], "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                 "sizeDelta": [200, 40], "anchoredPosition": [16, -16]}},
            {"type": "Text", "fields": {"text": "$75", "fontSize": 32, "alignment": 3}}]}
    ]})");
    scenefile::Build(ui.world.scene(), doc, "inline");
    ui.world.Step();
    SceneObject* gold = ui.world.scene().FindByPath("Hud/Gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->transform().position(), Vec3(16, 584, 0));
    EXPECT_EQ(gold->Get<Text>()->alignment, Text::Align::MiddleLeft);
    // A dump shows where the element is now.
    gold->transform().SetPosition({30, 500, 0});
    // No step has run since the move, so the dump must work the offset out from the transform: 500
    // - 600 = -100 below the top anchor.
    const auto dump = scenefile::Dump(ui.world.scene());
    // Without this flag the loops would pass silently if the element or its component were absent
    // from the dump.
    bool seen = false;
    for (const auto& o : dump["objects"])
        if (o["path"] == "Hud/Gold")
            for (const auto& c : o["components"])
                if (c["type"] == "RectTransform") {
                    seen = true;
                    EXPECT_EQ(c["fields"]["anchoredPosition"], nlohmann::json::array({30, -100}));
                }
    EXPECT_TRUE(seen);
}

}  // namespace

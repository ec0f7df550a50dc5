/*
 * Builds small interface scenes, turns them into draw lists and checks the geometry, colours and
 * order of the triangles, with no need to compare rendered pixels. Shape tests compare the summed
 * triangle area and the drawn bounds with worked-out numbers. Order tests give each element its
 * own red value and read one vertex in six, since a plain image is two triangles of three
 * vertices. Most lists come from the scene's Draw; the test of the immediate pass calls
 * BuildUiDrawList itself to hand in a callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/platform/ui/UiTestScene.h"

namespace {

// Half the cross product of two edges, using x and y only. The absolute value makes the winding
// order irrelevant: (0,0), (200,0), (0,100) gives 10000 either way round.
float TriangleArea(const UiVertex* v) {
    const Vec3 a = v[0].position, b = v[1].position, c = v[2].position;
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// Overlapping triangles count twice, so a fill that overlaps itself misses the expected area just
// as one with gaps does. Writing the bound as `i + 2 < size` keeps an empty batch from wrapping
// around below zero.
float CoveredArea(const UiDrawList& list) {
    float area = 0;
    for (const UiBatch& b : list.batches)
        for (size_t i = 0; i + 2 < b.vertices.size(); i += 3) area += TriangleArea(&b.vertices[i]);
    return area;
}

// Area and horizontal extent are checked together, because either alone could match a wrong shape.
// The radial eighth expects 2500 of 20000 square pixels and an extent down to x = 300, so the
// sweep must reach the rectangle's corner. A true 45 degree ray from the centre would meet the
// bottom edge at x = 350 and cover only 1250.
TEST(Image, FillAmountDecidesTheCoveredPart) {
    struct Case {
        const char* name;
        Image::FillMethod method;
        float amount;
        int origin;
        float area;          // share of the 200 x 100 rectangle
        float minX, maxX;    // drawn extent in screen pixels (rectangle spans 300..500)
    } cases[] = {
        {"no fill ignores the amount", Image::FillMethod::None, 0.3f, 0, 1, 300, 500},
        {"half from the left", Image::FillMethod::Horizontal, 0.5f, 0, 0.5f, 300, 400},
        {"quarter from the right", Image::FillMethod::Horizontal, 0.25f, 1, 0.25f, 450, 500},
        {"over-full clamps", Image::FillMethod::Horizontal, 1.5f, 0, 1, 300, 500},
        {"radial half from the bottom", Image::FillMethod::Radial360, 0.5f, 0, 0.5f, 300, 400},
        {"radial quarter", Image::FillMethod::Radial360, 0.25f, 0, 0.25f, 300, 400},
        {"radial eighth", Image::FillMethod::Radial360, 0.125f, 0, 0.125f, 300, 400},
        {"radial full", Image::FillMethod::Radial360, 1, 0, 1, 300, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestScene ui(800, 600);
        RectTransform& bar = ui.Element("Bar", nullptr, {200, 100});
        Image& image = bar.object().Add<Image>();
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
        image.fillOrigin = c.origin;
        const UiDrawList list = ui.Draw();
        EXPECT_NEAR(CoveredArea(list), 200 * 100 * c.area, 1);
        const UiRect b = DrawnBounds(list);
        EXPECT_NEAR(b.min.x, c.minX, 1e-3f);
        EXPECT_NEAR(b.max().x, c.maxX, 1e-3f);
    }
}

// NaN needs its own case because every ordered comparison with it is false, so a test such as
// `amount <= 0` would let it through to the vertices.
TEST(Image, EmptyOrUndefinedFillDrawsNothing) {
    for (float amount : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        UiTestScene ui;
        Image& image = ui.Element("Bar").object().Add<Image>();
        image.fillMethod = Image::FillMethod::Horizontal;
        image.fillAmount = amount;
        EXPECT_EQ(ui.Draw().triangleCount(), 0u) << amount;
    }
}

TEST(Image, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    UiTestScene ui(800, 600);
    auto sprite = std::make_shared<Texture>();
    sprite->width = 2;
    sprite->height = 1;
    // Four bytes for each of the two pixels, 8 in all.
    sprite->pixels.assign(2 * 1 * 4, 255);
    Image& image = ui.Element("Icon", nullptr, {100, 100}).object().Add<Image>();
    image.sprite = AssetRef<Texture>(sprite);
    image.preserveAspect = true;
    const UiDrawList list = ui.Draw();
    ASSERT_EQ(list.batches.size(), 1u);
    ASSERT_EQ(list.batches[0].textures.size(), 1u);
    EXPECT_EQ(list.batches[0].textures[0], sprite);
    const UiRect b = DrawnBounds(list);
    EXPECT_NEAR(b.size.x, 100, 1e-3f);
    EXPECT_NEAR(b.size.y, 50, 1e-3f);
    // The 2:1 sprite shrinks to 100 x 50 and stays centred, spanning y 275..325, rather than
    // sticking to an edge of its rectangle.
    EXPECT_NEAR(b.center().y, 300, 1e-3f);
}

// The two nested groups give 0.5 * 0.5 = 0.25, and the image's own 0.8 brings the drawn alpha to
// 0.2. The image outside both groups must keep its alpha of 1.
TEST(CanvasGroup, AlphaMultipliesDownTheTree) {
    UiTestScene ui;
    RectTransform& panel = ui.Element("Panel", nullptr, {300, 300});
    panel.object().Add<CanvasGroup>().alpha = 0.5f;
    RectTransform& inner = ui.Element("Inner", &panel.transform(), {200, 200});
    inner.object().Add<CanvasGroup>().alpha = 0.5f;
    Image& image = ui.Element("Dot", &inner.transform(), {10, 10}).object().Add<Image>();
    image.color = {1, 0, 0, 0.8f};
    Image& outside = ui.Element("Outside", nullptr, {10, 10}).object().Add<Image>();
    outside.color = {0, 1, 0, 1};

    UiDrawList list = ui.Draw();
    // Two images of two triangles each; the panel and the inner element hold only groups and draw
    // nothing. Vertices 0 to 5 are therefore Dot and 6 to 11 Outside.
    ASSERT_EQ(list.triangleCount(), 4u);
    const auto& v = list.batches[0].vertices;
    EXPECT_NEAR(v[0].color.a, 0.8f * 0.25f, 1e-6f);
    EXPECT_NEAR(v[6].color.a, 1, 1e-6f);

    // A group at 0 hides its subtree; so does an inactive object.
    panel.object().Get<CanvasGroup>()->alpha = 0;
    // Both images have to vanish for the count to reach 0, so this covers the group and the
    // inactive object at once.
    outside.object().SetActive(false);
    EXPECT_EQ(ui.Draw().triangleCount(), 0u);
}

TEST(UiDrawList, ChildrenDrawOverParentsAndLaterSiblingsOverEarlier) {
    UiTestScene ui;
    // Returns the transform so that a later element can be made its child.
    auto add = [&](const char* name, Transform* parent, float red) {
        RectTransform& r = ui.Element(name, parent, {50, 50});
        r.object().Add<Image>().color = {red, 0, 0, 1};
        return &r.transform();
    };
    Transform* a = add("A", nullptr, 0.1f);
    add("A1", a, 0.2f);
    add("B", nullptr, 0.3f);
    a->SetSiblingIndex(1);  // A now comes after B
    const UiDrawList list = ui.Draw();
    ASSERT_EQ(list.batches.size(), 1u);  // one white texture: one batch
    std::vector<float> order;
    for (size_t i = 0; i < list.batches[0].vertices.size(); i += 6) order.push_back(list.batches[0].vertices[i].color.r);
    // Moving A behind B takes its child A1 along: B (0.3), then A (0.1), then A1 (0.2) on top of
    // its parent.
    EXPECT_EQ(order, (std::vector<float>{0.3f, 0.1f, 0.2f}));
}

// The immediate-mode pass (diagnostics) goes over world canvases and under overlay ones: a card
// and its dimmed screen cover a frame-rate counter.
TEST(UiDrawList, TheImmediatePassLiesBetweenTheWorldAndTheInterface) {
    UiTestScene ui;
    ui.Element("Card", nullptr, {50, 50}).object().Add<Image>().color = {0.5f, 0, 0, 1};
    SceneObject& sign = ui.world.Create("Sign");
    Canvas& world = sign.Add<Canvas>();
    world.renderMode = Canvas::RenderMode::World;
    ui.world.Step();
    sign.Add<Image>().color = {0.25f, 0, 0, 1};
    // The callback adds its box to the list while that list is being built, so the box's place in
    // the result shows when the pass runs. The card is created before the sign and still has to
    // come last.
    const UiDrawList list = BuildUiDrawList(ui.world.engine(), ui.world.scene(), nullptr, [&](UiDrawList& out) {
        DrawListGuiPass gui(ui.world.engine(), out);
        gui.Box({0, 0, 10, 10}, {0.75f, 0, 0, 1});
    });
    // Walks through all batches in order, as the three layers need not share one.
    std::vector<float> order;
    for (const UiBatch& b : list.batches)
        for (size_t i = 0; i < b.vertices.size(); i += 6) order.push_back(b.vertices[i].color.r);
    EXPECT_EQ(order, (std::vector<float>{0.25f, 0.75f, 0.5f}));
}

// Bounds of a world canvas are in world units, not screen pixels. The height is 20 px * 0.01 *
// scale 2 = 0.4 units, centred on y = 2, so it runs from 1.8 to 2.2.
TEST(UiDrawList, WorldCanvasesUseTheirTransformAndUnitsPerPixel) {
    UiTestScene ui;
    SceneObject& bar = ui.world.Create("HpBar");
    bar.transform().SetPosition({10, 2, 5});
    bar.transform().SetLocalScale({2, 2, 2});
    Canvas& canvas = bar.Add<Canvas>();
    canvas.renderMode = Canvas::RenderMode::World;
    canvas.referenceWidth = 100;
    canvas.referenceHeight = 20;
    canvas.unitsPerPixel = 0.01f;
    ui.world.Step();
    bar.Add<Image>();  // fills the canvas area
    const UiDrawList list = ui.Draw();
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_TRUE(list.batches[0].world);
    const UiRect b = DrawnBounds(list);
    EXPECT_NEAR(b.min.x, 10 - 1, 1e-4f);  // 100 px * 0.01 * scale 2 = 2 units wide
    EXPECT_NEAR(b.size.x, 2, 1e-4f);
    EXPECT_NEAR(b.min.y, 2 - 0.2f, 1e-4f);
    EXPECT_NEAR(b.size.y, 0.4f, 1e-4f);
}

}  // namespace

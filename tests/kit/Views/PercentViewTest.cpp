/*
 * Drives the bar and circle percent views through registration, updates and removal, with both
 * built from scene data in the fixture. RegisterPlayer hands out a slot index, UpdatePlayer stores
 * a share for that index, and the visible fill follows only at a later refresh while the view is
 * shown. The tests therefore step the world's clock between an update and the check of what is
 * drawn. The last test lets the demo components make these calls instead of the test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/View-Percent/Demo/Scripts/PercentView_Launcher.h"
#include "kit/View-Percent/Demo/Scripts/PercentView_Player.h"
#include "tests/kit/Views/ViewsScene.h"

namespace {

// The percent views keep their template and background private to scene data: build them the
// way a scene does.
class PercentViews : public ::testing::Test {
protected:
    void SetUp() override {
        ui.world.Build(R"({"objects": [
          {"path": "Bar", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 40]}},
            {"type": "CanvasGroup"},
            {"type": "PercentBarView", "fields": {"m_Group": "Bar", "m_Background": "Bar/Background", "m_PlayerSlot": "PercentBarSlot"}}]},
          {"path": "Bar/Label", "components": [{"type": "RectTransform"}]},
          {"path": "Bar/Background", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 40]}}, {"type": "Image"}]},
          {"path": "Pie", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
            {"type": "PercentCircleView", "fields": {"m_Group": "Pie", "m_Background": "Pie/Dial", "m_PlayerSlot": "PercentPieSlot"}}]},
          {"path": "Pie/Dial", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}}]}
        ]})");
        bar = PercentBarView::Instance();
        pie = PercentCircleView::Instance();
        // Every test dereferences both pointers, so a failed build has to stop here and not crash
        // later.
        ASSERT_TRUE(bar && pie);
    }
    ViewsScene ui;
    PercentBarView* bar = nullptr;
    PercentCircleView* pie = nullptr;
};

TEST_F(PercentViews, AFreedIndexGoesToTheNextNewcomerAndOthersKeepTheirs) {
    EXPECT_EQ(bar->RegisterPlayer(Color{1, 0, 0, 1}), 0);
    EXPECT_EQ(bar->RegisterPlayer(Color{0, 1, 0, 1}), 1);
    EXPECT_EQ(bar->RegisterPlayer(Color{0, 0, 1, 1}), 2);
    Ref<RectTransform> second = bar->slot(1)->m_Transform;
    bar->UnregisterPlayer(1);
    // The destruction is checked one step later, so one that is deferred to the end of the frame
    // has taken effect.
    ui.world.Step();
    EXPECT_FALSE(second.alive());
    EXPECT_EQ(bar->slot(1), nullptr);
    EXPECT_EQ(bar->slot(2)->m_Color, (Color{0, 0, 1, 1}));
    // With 0 and 2 still taken, the gap at 1 is filled first; the next newcomer finds no gap and
    // gets 3.
    EXPECT_EQ(bar->RegisterPlayer(Color{1, 1, 0, 1}), 1);
    EXPECT_EQ(bar->RegisterPlayer(Color{1, 1, 1, 1}), 3);
    // Unknown indexes change nothing.
    bar->UnregisterPlayer(9);
    bar->UpdatePlayer(-1, 0.5f);
}

TEST_F(PercentViews, SlotsAreCopiesInTheirColourUnderTheBackgroundWhichMovesFirst) {
    Transform& background = ui.world.scene().FindByPath("Bar/Background")->transform();
    // Bar/Label is built first and takes sibling index 0, so the background starts at 1 and the
    // move to 0 is visible.
    EXPECT_EQ(background.siblingIndex(), 1);
    bar->RegisterPlayer(Color{1, 0, 0, 1});
    EXPECT_EQ(background.siblingIndex(), 0);
    const auto* slot = bar->slot(0);
    ASSERT_TRUE(slot->m_Transform && slot->m_Image);
    EXPECT_EQ(slot->m_Transform->transform().parent(), &background);
    EXPECT_EQ(slot->m_Image->color, (Color{1, 0, 0, 1}));
}

TEST_F(PercentViews, ThreeQuartersLieEndToEndOnTheBarAndTurnOnThePie) {
    for (int i = 0; i < 3; ++i) {
        bar->UpdatePlayer(bar->RegisterPlayer(Color{1, 0, 0, 1}), 0.25f);
        pie->UpdatePlayer(pie->RegisterPlayer(Color{0, 1, 0, 1}), 0.25f);
    }
    bar->Show();
    pie->Show();
    // Only 0.1 s has passed, so the shares of 0.25 are stored but not yet drawn; the next 0.15 s
    // brings the total to 0.25 s, past the refresh.
    ui.world.StepSeconds(0.1, 0.05f);
    EXPECT_FLOAT_EQ(bar->slot(0)->m_Image->fillAmount, 0);  // not refreshed before 0.2 s
    ui.world.StepSeconds(0.15, 0.05f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(bar->slot(i)->m_Image->fillAmount, 0.25f);
        // A quarter of the 400 wide bar is 100, so the slots start at 0, 100 and 200; on the
        // circle the same quarter is a turn of 90 degrees.
        EXPECT_NEAR(bar->slot(i)->m_Transform->transform().localPosition().x, 100.0f * i, 1e-3f);
        EXPECT_FLOAT_EQ(pie->slot(i)->m_Image->fillAmount, 0.25f);
        const Quat want = math::FromEuler(Vec3(0, 0, 90.0f * i));
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1
        // and only its size counts.
        EXPECT_NEAR(std::abs(glm::dot(pie->slot(i)->m_Transform->transform().rotation(), want)), 1, 1e-5f) << i;
    }
    // A hidden view stops refreshing.
    bar->Hide();
    bar->UpdatePlayer(0, 0.5f);
    ui.world.Step(3);
    EXPECT_FLOAT_EQ(bar->slot(0)->m_Image->fillAmount, 0.25f);
}

TEST_F(PercentViews, DemoPlayersPulseBothViewsAndLeaveThemWhenDestroyed) {
    ui.world.Create("Launcher").Add<PercentView_Launcher>();
    SceneObject& player = ui.world.Create("Player");
    player.Add<PercentView_Player>().m_Color = Color{0, 0, 1, 1};
    EXPECT_TRUE(bar->inTransition());
    EXPECT_TRUE(pie->inTransition());
    ui.world.StepSeconds(1, 0.05f);
    // The expected pulse is computed from the clock after the stepping, so it matches the time of
    // the last update.
    const float want = static_cast<float>(std::abs(std::sin(ui.world.now()))) * 0.25f;
    EXPECT_NEAR(bar->slot(0)->m_Percent, want, 1e-5f);
    EXPECT_NEAR(pie->slot(0)->m_Image->fillAmount, want, 1e-5f);
    ui.world.scene().Destroy(player);
    ui.world.Step();
    EXPECT_EQ(bar->slot(0), nullptr);
    EXPECT_EQ(pie->slot(0), nullptr);
}

}  // namespace

#include <gtest/gtest.h>

#include <vector>

#include "app/bot/Autopilot.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace {

// What the autopilot gives over `seconds`, frame by frame, with the time of each frame.
struct Given {
    InputEvent event;
    double at;
};
std::vector<Given> Play(TestWorld& world, Autopilot& bot, double seconds) {
    std::vector<Given> out;
    const double end = world.now() + seconds;
    while (world.now() < end) {
        bot.BeforeFrame(world.engine());
        for (const InputEvent& e : world.engine().input().queued()) out.push_back({e, world.now()});
        world.Step();
    }
    return out;
}

// A card that waits for a tap (a won stage's "Next") is read for a moment and tapped where its
// button is; the stick is not touched meanwhile. Gone, play goes on with the stick.
TEST(AutopilotInScene, ACardsButtonIsTappedAfterAMomentAndPlayGoesOnWithoutIt) {
    TestWorld world;
    world.engine().screen() = {540, 960};
    world.LoadScene("Level1");
    world.Step();
    SceneObject* canvas = world.scene().FindByPath("Canvas");
    ASSERT_NE(canvas, nullptr);
    SceneObject& next = world.Create("Next", &canvas->transform());
    RectTransform& rect = next.Add<RectTransform>();
    rect.sizeDelta = {300, 120};
    rect.SetAnchoredPosition({0, -200});
    next.Add<Button>().action = "Next";
    world.Step();
    Vec3 corners[4];
    rect.WorldCorners(corners);
    const Vec2 centre((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);

    Autopilot bot(*Skill::Named("newcomer"), 1);
    const double shown = world.now();
    const std::vector<Given> onCard = Play(world, bot, 2);
    ASSERT_GE(onCard.size(), 2u);
    EXPECT_EQ(bot.doing(), "card");
    for (const Given& g : onCard) {
        EXPECT_TRUE(g.event.kind == InputEvent::Kind::MouseDown || g.event.kind == InputEvent::Kind::MouseUp);
        EXPECT_EQ(g.event.position, centre) << "a touch off the card's button";
    }
    EXPECT_EQ(onCard[0].event.kind, InputEvent::Kind::MouseDown);
    EXPECT_GE(onCard[0].at - shown, 0.5) << "tapped before the card could be read";
    EXPECT_EQ(onCard[1].event.kind, InputEvent::Kind::MouseUp);

    next.SetActive(false);
    const std::vector<Given> after = Play(world, bot, 2);
    EXPECT_NE(bot.doing(), "card");
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after[0].event.position, centre) << "the stick is pressed where a player's thumb rests";
}

}  // namespace

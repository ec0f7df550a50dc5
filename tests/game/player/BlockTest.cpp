#include <gtest/gtest.h>

#include "game/player/Block.h"
#include "platform/render/Animator.h"
#include "tests/support/TestWorld.h"

namespace {

// Every item the character can carry lands with its bounce: the stock templates must hold the
// state where the stack plays it, or the landing shows nothing (and warns).
TEST(Block, EveryCarriedItemTemplateBouncesWhenStacked) {
    for (const char* name : {"Gold", "WheatBundle", "Money"}) {
        TestWorld world;
        SceneObject& point = world.Create("StackPoint");
        world.Step();
        SceneObject& item = world.scene().Instantiate(*world.engine().assets().Get<Template>(name), {2, 0, 0},
                                                      Quat(1, 0, 0, 0));
        world.Step();
        Animator* animator = item.GetInChildren<Animator>();
        ASSERT_NE(animator, nullptr) << name;
        item.Get<Block>()->Stack(point.transform(), 1, 0);
        EXPECT_EQ(animator->currentState(0), "block_bounce") << name;
    }
}

}  // namespace

/*
 * Feeds single triangles to a UI draw list and checks how they are grouped into batches. A batch
 * takes up to eight different textures, and each vertex carries the slot of its texture within
 * that batch; a ninth texture or a change between overlay and world space starts a new one.
 */
#include <gtest/gtest.h>

#include "platform/render/Texture.h"
#include "platform/render/UiGeometry.h"

namespace {

std::vector<UiVertex> Triangle() { return {UiVertex{}, UiVertex{}, UiVertex{}}; }

}  // namespace

TEST(UiDrawList, BatchesShareUpToEightTexturesInOrderAndSplitBySpace) {
    std::vector<std::shared_ptr<Texture>> tex;
    for (int i = 0; i < 10; ++i) tex.push_back(std::make_shared<Texture>());
    UiDrawList list;
    const auto add = [&](int t, bool world = false) {
        const auto v = Triangle();
        list.Add(tex[static_cast<size_t>(t)], world, v.data(), v.size());
    };
    for (int t : {0, 1, 0, 2, 3, 4, 5, 6, 7}) add(t);  // eight textures: one batch
    add(8);                                          // a ninth: a new batch
    add(0);                                          // texture 0 again, now in the second batch
    add(0, true);                                    // world space: apart
    add(1);                                          // back to the overlay: after the world one

    ASSERT_EQ(list.batches.size(), 4u);
    EXPECT_EQ(list.batches[0].textures.size(), 8u);
    std::vector<float> slots;
    // One add is three vertices, so a stride of 3 reads one slot per triangle.
    for (size_t i = 0; i < list.batches[0].vertices.size(); i += 3) slots.push_back(list.batches[0].vertices[i].slot);
    EXPECT_EQ(slots, (std::vector<float>{0, 1, 0, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(list.batches[1].textures, (std::vector<std::shared_ptr<Texture>>{tex[8], tex[0]}));
    // Slots are numbered afresh in each batch: texture 8 came first, so texture 0 is now 1.
    EXPECT_EQ(list.batches[1].vertices.back().slot, 1);
    EXPECT_TRUE(list.batches[2].world);
    EXPECT_FALSE(list.batches[3].world);
    EXPECT_EQ(list.triangleCount(), 13u);
}

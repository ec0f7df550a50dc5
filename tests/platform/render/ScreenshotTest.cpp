#include <gtest/gtest.h>

#include "tests/platform/render/RenderTestScene.h"

TEST(Screenshot, UnlitBoxShowsItsColourAtTheCentre) {
    RenderWorld w;
    w.AddCamera({0, 0, -5}, {0, 0, 0});
    w.AddShape("box", {0, 0, 0}, "unlit", {0.8f, 0.2f, 0.1f, 1});
    SCREENSHOT_OR_SKIP(img, w, "unlit_box");
    const unsigned char* c = img.at(img.width / 2, img.height / 2);
    EXPECT_NEAR(c[0], 204, 2);
    EXPECT_NEAR(c[1], 51, 2);
    EXPECT_NEAR(c[2], 26, 2);
    // The corner shows the camera's background.
    const unsigned char* corner = img.at(2, 2);
    EXPECT_NEAR(corner[0], 26, 2);
}

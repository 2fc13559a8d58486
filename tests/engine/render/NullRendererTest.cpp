/*
 * Exercises the renderer that draws nothing: it keeps the last frame it was handed, counts frames,
 * and writes captures as flat images. Both tests feed it the same small frame and then read back
 * its records, and the capture test also decodes the written file.
 */
#include "engine/backends/null/NullRenderer.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>

namespace eng {
namespace {

// The overlay camera is listed before the main one on purpose, so a capture that took its colour
// from the first camera instead of the lowest depth would show.
FrameDesc SmallFrame() {
    FrameDesc f;
    f.width = 64;
    f.height = 36;
    CameraView weapon;
    weapon.depth = 1;
    weapon.clear = EClear::DepthOnly;
    CameraView main;
    main.depth = 0;
    main.clear = EClear::Color;
    main.clearColor = {0, 1, 0, 1};
    f.cameras = {weapon, main};
    f.items.push_back({MakeCube(), std::make_shared<Material>(), glm::mat4(1.0f), 3, true});
    f.overlay.push_back(Draw2D::Label({20, 20, 300, 170}, "Drag to aim", 14, Color::White()));
    return f;
}

TEST(NullRenderer, KeepsTheLastFrame) {
    NullRenderer r;
    ASSERT_TRUE(r.Init());
    r.Render(SmallFrame());
    FrameDesc second = SmallFrame();
    second.items.clear();
    second.ui.push_back(Draw2D::Solid({0, 0, 10, 10}, Color::Black()));
    r.Render(second);
    EXPECT_EQ(r.FrameCount(), 2);
    EXPECT_TRUE(r.LastFrame().items.empty());
    ASSERT_EQ(r.LastFrame().ui.size(), 1u);
    ASSERT_EQ(r.LastFrame().overlay.size(), 1u);
    EXPECT_EQ(r.LastFrame().overlay[0].text, "Drag to aim");
    // Counts the cameras of one frame; a running total over both would be 4.
    EXPECT_EQ(r.Stats().cameras, 2);
    std::vector<uint8_t> px;
    int w = -1, h = -1;
    EXPECT_FALSE(r.ReadPixels(px, w, h));
}

TEST(NullRenderer, CaptureWritesAnImageOfTheScaledSize) {
    NullRenderer r;
    ASSERT_TRUE(r.Init());
    const std::string path = ::testing::TempDir() + "null_capture.png";
    // Clears any leftover of an earlier run, so the image decoded below must come from this
    // capture.
    std::filesystem::remove(path);
    ASSERT_TRUE(r.Capture(SmallFrame(), 5, path)) << r.LastError();
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    // The frame is 64 by 36, so scale 5 gives 320 by 180.
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    // Filled with the clear colour of the lowest-depth camera.
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[1], 255);
    stbi_image_free(data);
    ASSERT_EQ(r.Captures().size(), 1u);
    EXPECT_EQ(r.Captures()[0].scale, 5);
    EXPECT_EQ(r.Captures()[0].path, path);

    // A scale of zero and a path that cannot be written must both be refused.
    EXPECT_FALSE(r.Capture(SmallFrame(), 0, path));
    EXPECT_FALSE(r.Capture(SmallFrame(), 1, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(r.LastError().empty());
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace eng

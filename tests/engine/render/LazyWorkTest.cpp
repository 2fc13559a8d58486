// Work the render side leaves undone until something needs it: no frame is built for a renderer
// that draws nothing unless a capture waits for one, and a texture loaded from a PNG knows its
// size at once but decodes its pixels only when they are first used.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backends/null/NullRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/SceneFixture.h"

namespace longshot::test {
namespace {

using eng::Texture;

const char* kCameraScene = R"({ "objects": [
  { "name": "Cam", "components": [ { "type": "Camera", "backgroundColor": [0, 1, 0, 1], "clearFlags": "SolidColor" } ] },
  { "name": "Box", "transform": { "position": [0, 0, 5] }, "components": [ { "type": "MeshRenderer", "mesh": "cube" } ] }
] })";

class LazyWork : public SceneFixture {};

TEST_F(LazyWork, NoFrameIsBuiltForANullRendererUnlessACaptureWaits) {
    LoadString(kCameraScene);
    eng::NullRenderer& null = *host().nullRenderer();
    Step(3);
    EXPECT_EQ(null.FrameCount(), 0) << "headless frames build nothing to draw";

    // A capture asked for during a frame gets that frame, built as it would have been drawn.
    const std::string path = ::testing::TempDir() + "lazy_capture.png";
    std::filesystem::remove(path);
    eng::ScreenCapture::CaptureScreenshot(path);
    Step(1);
    EXPECT_EQ(null.FrameCount(), 1);
    ASSERT_EQ(null.Captures().size(), 1u);
    ASSERT_EQ(host().render().LastFrame().cameras.size(), 1u);
    EXPECT_EQ(host().render().LastFrame().items.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(path));
    Step(2);
    EXPECT_EQ(null.FrameCount(), 1);

    // A test that wants to see every frame says so.
    null.keepFrames = true;
    Step(2);
    EXPECT_EQ(null.FrameCount(), 3);
    EXPECT_EQ(null.LastFrame().items.size(), 1u);
}

TEST(LazyTexture, DecodesOnFirstUseAndReportsABrokenBodyThen) {
    const std::string dir = ::testing::TempDir();
    const std::string good = dir + "lazy_good.png";
    std::vector<uint8_t> rgba(4 * 3 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 3] = 255;
    }
    ASSERT_TRUE(eng::SavePng(good, rgba.data(), 4, 3));

    std::string error;
    std::shared_ptr<Texture> t = eng::LoadTexturePng(good, &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->width, 4);
    EXPECT_EQ(t->height, 3);
    EXPECT_TRUE(t->pixels.empty()) << "not decoded at load";
    EXPECT_EQ(t->GetPixel(1, 1), (eng::Color{200 / 255.0f, 0, 0, 1}));
    EXPECT_EQ(t->pixels.size(), rgba.size());

    // A file that is no PNG fails at load; one whose header is sound but whose data is cut off
    // loads, then fails to decode with a warning and draws as nothing.
    const std::string junk = dir + "lazy_junk.png";
    std::ofstream(junk) << "not a picture";
    EXPECT_FALSE(eng::LoadTexturePng(junk, &error));
    EXPECT_NE(error.find("lazy_junk.png"), std::string::npos);

    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = dir + "lazy_cut.png";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, 40);
    std::shared_ptr<Texture> broken = eng::LoadTexturePng(cut, &error);
    ASSERT_TRUE(broken);
    eng::LogCapture log;
    EXPECT_FALSE(broken->Valid());
    EXPECT_FALSE(broken->Valid());
    EXPECT_EQ(log.Lines().size(), 1u) << "the reason is logged once";
    EXPECT_TRUE(log.Contains("could not be decoded"));

    // Filling a pending texture needs no decoding at all.
    std::shared_ptr<Texture> filled = eng::LoadTexturePng(cut, &error);
    filled->Fill(eng::Color::White());
    EXPECT_TRUE(filled->Valid());
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace longshot::test

// Scene-side rendering components as scene files set them up and as the engine tears them down.
#include <gtest/gtest.h>

#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/SceneFixture.h"

namespace longshot::test {
namespace {

using RenderComponents = SceneFixture;

// "type" names the component in a scene file, so the light's own kind has another key.
TEST_F(RenderComponents, TheSunLoadsItsFieldsWithoutAWarning) {
    LoadString(R"({"name":"Sun","objects":[{"name":"Sun","transform":{"rotation":[44,28,0]},"components":[
        {"type":"Light","lightType":"Directional","color":[1,0.5,0.25,1],"intensity":1.1,"shadows":false}]}]})");
    Step(1);
    EXPECT_EQ(log().Count(eng::ELogLevel::Warning), 0) << (log().Lines().empty() ? "" : log().Lines()[0].text);
    auto* sun = Get<eng::Light>("Sun");
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->lightType, eng::ELightType::Directional);
    EXPECT_FLOAT_EQ(sun->intensity, 1.1f);
    EXPECT_FALSE(sun->shadows);
    const eng::FrameDesc frame = host().render().BuildFrame();
    EXPECT_FLOAT_EQ(frame.light.sunColor.g, 0.5f);
    EXPECT_FLOAT_EQ(frame.light.sunIntensity, 1.1f);
}

TEST_F(RenderComponents, AnUnknownLightKindIsAWarningThatKeepsTheDefault) {
    LoadString(R"({"name":"Sun","objects":[{"name":"Sun","components":[{"type":"Light","lightType":"Spot"}]}]})");
    EXPECT_EQ(log().Count("lightType"), 1);
    EXPECT_EQ(Get<eng::Light>("Sun")->lightType, eng::ELightType::Directional);
}

TEST_F(RenderComponents, TheCityTemplateLoadsWithoutAWarning) {
    LoadString(R"({"name":"CityOnly","objects":[{"instance":"templates/City.json"}]})", "city_only.json");
    Step(1);
    for (const auto& line : log().Lines()) EXPECT_NE(line.level, eng::ELogLevel::Warning) << line.text;
    EXPECT_GT(eng::MeshRenderer::All().size(), 500u);
}

// An engine torn down without disable callbacks must not leave its renderers, cameras, lines and
// emitters in the live lists the next engine's frames walk.
TEST_F(RenderComponents, ComponentsOfATornDownEngineLeaveTheLiveLists) {
    LoadString(R"({"name":"Live","objects":[{"name":"Box","components":[
        {"type":"MeshRenderer","mesh":"cube"},{"type":"Camera"},{"type":"LineRenderer","positions":[[0,0,0],[1,0,0]]},
        {"type":"ParticleEmitter","looping":true}]}]})");
    Step(1);
    ASSERT_EQ(eng::MeshRenderer::All().size(), 1u);
    ASSERT_EQ(eng::Camera::allCameras().size(), 1u);
    ASSERT_EQ(eng::LineRenderer::All().size(), 1u);
    ASSERT_EQ(eng::ParticleEmitter::All().size(), 1u);
    Restart();
    EXPECT_TRUE(eng::MeshRenderer::All().empty());
    EXPECT_TRUE(eng::Camera::allCameras().empty());
    EXPECT_TRUE(eng::LineRenderer::All().empty());
    EXPECT_TRUE(eng::ParticleEmitter::All().empty());
    LoadString(R"({"name":"Empty","objects":[]})");
    Step(1);
    EXPECT_TRUE(host().render().BuildFrame().items.empty());
}

}  // namespace
}  // namespace longshot::test

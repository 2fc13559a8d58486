// Numbers a scene file hands to the physics engine: sizes, masses, drags, anchors and the transform
// must be finite and inside the engine's bounds, or the load fails with the field named. A box of
// size 3.4e38 used to pass the loader and then break Bullet's broadphase.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/SceneFixture.h"

namespace longshot::test {
namespace {

/// A body falling onto a static floor; `body` is spliced into the falling object's JSON.
std::string Drop(const std::string& body, const std::string& transform = R"({ "position": [0, 2, 0] })") {
    // Both arguments are pasted in unescaped. `body` is one or more component objects separated by
    // commas, without brackets, while `transform` must be a whole JSON object. The floor has no
    // Rigidbody, so it stays static.
    return R"({ "name": "Drop", "objects": [
      { "name": "Floor", "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] },
      { "name": "Box", "transform": )" + transform + R"(, "components": [ )" + body + R"( ] },
      { "name": "Other", "transform": { "position": [0, 4, 0] },
        "components": [ { "type": "Rigidbody" }, { "type": "SphereCollider" } ] } ] })";
}

class PhysicsFileBoundsTest : public SceneFixture {};

TEST_F(PhysicsFileBoundsTest, NumbersOutsideTheBoundsFailTheLoadWithTheFieldNamed) {
    // `error` is searched for as a substring of the message, so a row may leave out the "d.json: "
    // prefix or the "got" tail and still match.
    struct Row {
        const char* name;
        std::string scene;
        std::string error;
    };
    // Stops right after the "size" key, so a row must supply the value and also the brace that
    // closes the component, as in box + "[1, -1, 1] }".
    const std::string box = R"({ "type": "Rigidbody" }, { "type": "BoxCollider", "size": )";
    const Row rows[] = {
        {"a huge box", Drop(box + "[3.4e38, 3.4e38, 3.4e38] }"),
         "d.json: Box: BoxCollider: size: must be a number from 0 to 100000, got 3.4e+38"},
        {"one axis past the bound", Drop(box + "[1, 100001, 1] }"), "Box: BoxCollider: size: must be a number from 0 to 100000"},
        {"a negative size", Drop(box + "[1, -1, 1] }"), "Box: BoxCollider: size: must be a number from 0 to 100000, got -1"},
        {"a size as an object", Drop(box + R"({ "x": 1, "y": 1e30, "z": 1 } })"), "Box: BoxCollider: size: must be a number"},
        {"a box centre far away", Drop(R"({ "type": "BoxCollider", "center": [0, 0, -2e5] })"),
         "Box: BoxCollider: center: must be a number from -100000 to 100000"},
        {"a huge sphere", Drop(R"({ "type": "Rigidbody" }, { "type": "SphereCollider", "radius": 1e20 })"),
         "Box: SphereCollider: radius: must be a number from 0 to 100000, got 1e+20"},
        {"a capsule too tall", Drop(R"({ "type": "CapsuleCollider", "height": 5e5 })"),
         "Box: CapsuleCollider: height: must be a number from 0 to 100000"},
        {"a capsule along no axis", Drop(R"({ "type": "CapsuleCollider", "direction": 7 })"),
         "Box: CapsuleCollider: direction: must be a number from 0 to 2, got 7"},
        {"a negative mass", Drop(R"({ "type": "Rigidbody", "mass": -1 }, { "type": "SphereCollider" })"),
         "Box: Rigidbody: mass: must be a number from 0 to 1000000, got -1"},
        {"a huge mass", Drop(R"({ "type": "Rigidbody", "mass": 1e30 }, { "type": "SphereCollider" })"),
         "Box: Rigidbody: mass: must be a number from 0 to 1000000"},
        {"a huge drag", Drop(R"({ "type": "Rigidbody", "angularDrag": 1e9 }, { "type": "SphereCollider" })"),
         "Box: Rigidbody: angularDrag: must be a number from 0 to 10000"},
        {"a joint anchor far away", Drop(R"({ "type": "Rigidbody" }, { "type": "HingeJoint", "anchor": [1e38, 0, 0] })"),
         "Box: HingeJoint: anchor: must be a number from -100000 to 100000"},
        {"a position far away", Drop(box + "[1, 1, 1] }", R"({ "position": [0, 3e38, 0] })"),
         "d.json: Box: transform: position: must be a number from -1000000 to 1000000, got 3e+38"},
        {"a huge scale", Drop(box + "[1, 1, 1] }", R"({ "scale": [1e20, 1, 1] })"),
         "Box: transform: scale: must be a number from -10000 to 10000"},
        {"a huge rotation", Drop(box + "[1, 1, 1] }", R"({ "rotation": [0, 1e30, 0] })"),
         "Box: transform: rotation: must be a number from -1000000 to 1000000"},
    };
    // A valid scene has to be active first. Its name is checked after each row to show that a
    // refused load leaves the running scene in place instead of half replacing it.
    LoadString(R"({ "name": "Running", "objects": [ { "name": "Keep" } ] })");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string error;
        EXPECT_FALSE(engine().LoadSceneFromString(r.scene, "d.json", &error));
        EXPECT_NE(error.find(r.error), std::string::npos) << error;
        EXPECT_EQ(engine().activeScene().name(), "Running");
        // Runs the same text through parsing and building directly, without the engine. If
        // ParseText returns nothing the build is skipped, so the report must already hold the
        // failure by then for ok() to be false.
        const eng::LoadReport report = [&] {
            eng::LoadReport rep;
            if (auto doc = eng::SceneBuilder::ParseText(r.scene, "d.json", rep))
                eng::SceneBuilder::BuildScene(*doc, "d.json", "", rep);
            return rep;
        }();
        EXPECT_FALSE(report.ok()) << "the check refuses it too";
    }
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(eng::PhysicsSystem::Current(), nullptr);
    // The running scene holds one object without components, so a body counted here would be left
    // over from a refused scene.
    EXPECT_EQ(eng::PhysicsSystem::Current()->world().BodyCount(), 0u);
}

TEST_F(PhysicsFileBoundsTest, TheLargestValuesInsideTheBoundsLoadAndSimulate) {
    // Mass 1000000 and size 100000 are exactly the upper limits quoted by the messages in the test
    // above, so this also pins those bounds as inclusive. The height of 1000 lies well inside the
    // position bound of 1000000.
    LoadString(Drop(R"({ "type": "Rigidbody", "mass": 1000000 }, { "type": "BoxCollider", "size": [100000, 0.5, 100000] })",
                    R"({ "position": [0, 1000, 0], "scale": [1, 1, 1] })"));
    // Loading alone would not show a broken simulation. The steps give the extreme box time to
    // move, after which its height must be finite and lower than at the start, with no error
    // logged on the way.
    Step(120);
    const eng::Vector3 p = Find("Box")->transform().position();
    EXPECT_TRUE(std::isfinite(p.y));
    EXPECT_LT(p.y, 1000.0f) << "it falls";
    EXPECT_EQ(log().Count(eng::ELogLevel::Error), 0);
}

}  // namespace
}  // namespace longshot::test

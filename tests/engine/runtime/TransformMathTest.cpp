// Rotation conventions and transform operations: left-handed, y up, z forward, x right; Euler
// angles (pitch x, yaw y, roll z) composed as yaw, pitch, roll and read back in [0, 360).
#include "RuntimeProbes.h"
#include "tests/support/SceneFixture.h"

using namespace eng;

namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    // Measures the distance between the points, so eps bounds the error of the whole vector and
    // not of each component.
    if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float degrees = 0.01f) {
    // Compares the turn between the two rotations, which gives a tolerance in degrees whatever the
    // angles that produced them.
    const float angle = math::Angle(a, b);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

TEST(EulerTest, ReadBackInZeroTo360) {
    struct Row {
        Vector3 in, out;
    };
    // Negative angles wrap upwards (-10 to 350) and full turns drop out (370 to 10, 720 to 0).
    // Pitch stays within 89 degrees of level, where one set of angles describes the rotation and
    // can be compared directly.
    const Row rows[] = {
        {{-10, 370, 0}, {350, 10, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-45, 0, -30}, {315, 0, 330}},
        {{0, 720, 0}, {0, 0, 0}},
        {{89, 10, 0}, {89, 10, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "(" << r.in.x << ", " << r.in.y << ", " << r.in.z << ")");
        const Vector3 e = math::EulerAngles(math::Euler(r.in));
        // The angles are compared as plain numbers, so 359.999 in place of 0 would fail although
        // the rotation is almost the same.
        EXPECT_TRUE(Near(e, r.out, 2e-3f));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // 360 itself is excluded: a value that rounds up to it has to come back as 0.
            EXPECT_LT(e[i], 360.0f);
        }
    }
    // Any rotation reads back as angles that make the same rotation, each in [0, 360).
    const Vector3 samples[] = {{100, 20, 30}, {-170, 300, -45}, {90, 30, 0}, {-90, 0, 10}, {200, 200, 200}};
    // Beyond 90 degrees of pitch another triple makes the same rotation: (100, 20, 30) equals (80,
    // 200, 210). At exactly 90 or -90, yaw and roll turn about the same axis and only their
    // combination is fixed. Hence the rotations are compared here, not the angles.
    for (const Vector3& s : samples) {
        const Quaternion q = math::Euler(s);
        const Vector3 e = math::EulerAngles(q);
        EXPECT_TRUE(SameRotation(math::Euler(e), q, 0.05f)) << s.x << " " << s.y << " " << s.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

TEST(EulerTest, ComposesYawThenPitchThenRoll) {
    const Quaternion yaw = math::AngleAxis(40, {0, 1, 0});
    const Quaternion pitch = math::AngleAxis(25, {1, 0, 0});
    const Quaternion roll = math::AngleAxis(15, {0, 0, 1});
    // Euler takes pitch, yaw, roll, yet the product is written yaw * pitch * roll. The rightmost
    // factor acts on a vector first.
    EXPECT_TRUE(SameRotation(math::Euler(25, 40, 15), yaw * pitch * roll));
    // Guards against angles for which the order would make no difference.
    EXPECT_FALSE(SameRotation(math::Euler(25, 40, 15), roll * pitch * yaw));
}

TEST(EulerTest, AxesFollowTheLeftHandedConvention) {
    struct Row {
        const char* name;
        Vector3 euler;
        Vector3 forward, right, up;
    };
    // Sine and cosine of 45 degrees, used by the two pitch rows.
    const float s = std::sqrt(0.5f);
    // In the last row, roll acts first and takes right to +y and up to -x. Yaw 90 then leaves +y
    // alone and turns -x to +z, while forward ends on +x.
    const Row rows[] = {
        {"identity", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"yaw 90 turns right", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"positive pitch looks down", {45, 0, 0}, {0, -s, s}, {1, 0, 0}, {0, s, s}},
        {"negative pitch looks up", {-45, 0, 0}, {0, s, s}, {1, 0, 0}, {0, s, -s}},
        {"roll keeps the forward", {0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {"roll about the turned forward", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    // A bare scene is enough, as no frame has to run. The one object is reused, since each row
    // sets its whole rotation.
    Scene scene("Axes");
    GameObject* g = scene.CreateObject("G");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        g->transform().SetEulerAngles(r.euler);
        EXPECT_TRUE(Near(g->transform().forward(), r.forward));
        EXPECT_TRUE(Near(g->transform().right(), r.right));
        EXPECT_TRUE(Near(g->transform().up(), r.up));
        // Left-handed: right = up x forward.
        EXPECT_TRUE(Near(glm::cross(g->transform().up(), g->transform().forward()), g->transform().right()));
    }
}

TEST(EulerTest, PositiveRotationAboutTheLeftAxisPitchesUp) {
    const Vector3 left{-1, 0, 0};
    // The left axis is the negated right axis, so +10 about it equals a pitch of -10, which looks
    // up.
    const Vector3 f = math::AngleAxis(10, left) * Vector3{0, 0, 1};
    EXPECT_GT(f.y, 0.0f);
    EXPECT_NEAR(f.y, std::sin(10 * math::kDeg2Rad), 1e-5f);
    // The view controller's form: yaw about up times pitch about the left axis.
    const Quaternion view = math::AngleAxis(30, {0, 1, 0}) * math::AngleAxis(20, left);
    const Vector3 vf = view * Vector3{0, 0, 1};
    // Pitch acts first and yaw about the vertical cannot change height, so y is still the sine of
    // 20 degrees.
    EXPECT_NEAR(vf.y, std::sin(20 * math::kDeg2Rad), 1e-5f);
    EXPECT_GT(vf.x, 0.0f) << "yaw 30 turns right";
    // 20 degrees about the left axis is a pitch of -20, read back as 340.
    EXPECT_NEAR(math::EulerAngles(view).x, 340.0f, 1e-3f);
}

// Two root objects that the tests join themselves. The parent is moved, turned and scaled, so
// mixing up local and world values changes the result.
class TransformTest : public longshot::test::SceneFixture {
protected:
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    void SetUp() override {
        SceneFixture::SetUp();
        LoadString(R"({ "objects": [
          { "name": "P", "transform": { "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2] } },
          { "name": "C", "transform": { "position": [1, 2, 3], "rotation": [0, 30, 0] } } ] })");
        parent = Find("P");
        child = Find("C");
    }
};

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPose) {
    struct Row {
        const char* name;
        bool worldStays;
    };
    for (const Row& r : {Row{"keep the world pose", true}, Row{"keep the local pose", false}}) {
        SCOPED_TRACE(r.name);
        // Each row needs the pair unparented again, with the poses from the scene text.
        SetUp();
        Transform& c = child->transform();
        // World pose copied before the move, as the reference for the row that keeps it.
        const Vector3 wp = c.position();
        const Quaternion wr = c.rotation();
        c.SetParent(&parent->transform(), r.worldStays);
        EXPECT_EQ(child->parent(), parent);
        EXPECT_EQ(parent->children().back(), child);
        // The scene began with two roots, so one remains once the child is attached.
        EXPECT_EQ(engine().activeScene().roots().size(), 1u) << "no longer a root";
        if (r.worldStays) {
            EXPECT_TRUE(Near(c.position(), wp));
            EXPECT_TRUE(SameRotation(c.rotation(), wr));
            EXPECT_TRUE(Near(c.lossyScale(), {1, 1, 1}));
            // The offset (-9, 2, 3), turned back by 90 degrees and halved, is (-1.5, 1, -4.5).
            EXPECT_TRUE(Near(c.localPosition(), parent->transform().InverseTransformPoint(wp)));
            // The parent's scale of 2 is cancelled by 0.5, which keeps the world scale at 1.
            EXPECT_TRUE(Near(c.localScale(), {0.5f, 0.5f, 0.5f}));
            // World yaw 30 less the parent's 90 is -60, read back as 300.
            EXPECT_TRUE(Near(c.localEulerAngles(), {0, 300, 0}, 1e-3f));
        } else {
            EXPECT_TRUE(Near(c.localPosition(), {1, 2, 3}));
            EXPECT_TRUE(Near(c.position(), parent->transform().TransformPoint({1, 2, 3})));
            // The local offset doubles to (2, 4, 6), turns to (6, 4, -2) and lands at (16, 4, -2).
            EXPECT_TRUE(Near(c.position(), Vector3(10, 0, 0) + math::Euler(0, 90, 0) * Vector3(2, 4, 6)));
            EXPECT_TRUE(SameRotation(c.rotation(), math::Euler(0, 120, 0)));
        }
        // Detaching keeps the world pose.
        const Vector3 before = c.position();
        c.DetachFromParent();
        EXPECT_EQ(child->parent(), nullptr);
        EXPECT_TRUE(Near(c.position(), before));
        // A detached object joins the roots at the end of the list.
        EXPECT_EQ(engine().activeScene().roots().back(), child);
        TearDown();
    }
}

TEST_F(TransformTest, SetParentRefusesCycles) {
    child->transform().SetParent(&parent->transform());
    // Would put the parent beneath its own child. The call is ignored and the existing link stays
    // as it was.
    parent->transform().SetParent(&child->transform());
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(child->parent(), parent);
}

TEST_F(TransformTest, LookAt) {
    struct Row {
        Vector3 from, at;
    };
    // The last target is almost straight above, with only 0.001 of sideways offset to fix the
    // heading.
    const Row rows[] = {{{0, 0, 0}, {0, 0, -5}}, {{1, 1, 1}, {4, 5, 1}}, {{0, 0, 0}, {3, -2, 7}}, {{2, 0, 0}, {2, 9, 0.001f}}};
    Transform& t = child->transform();
    for (const Row& r : rows) {
        t.SetPosition(r.from);
        t.LookAt(r.at);
        EXPECT_TRUE(Near(t.forward(), glm::normalize(r.at - r.from)));
        EXPECT_NEAR(glm::dot(t.right(), Vector3(0, 1, 0)), 0.0f, 1e-4f) << "no roll: right stays level";
        // Level right alone would also allow an upside-down pose, so up must not point below the
        // horizon.
        EXPECT_GE(t.up().y, -1e-4f);
    }
    // Under a rotated parent the world direction is what counts.
    t.SetParent(&parent->transform());
    t.SetPosition({0, 0, 0});
    // The parent's yaw maps local forward to world +x, so writing a world rotation as a local one
    // would fail here.
    t.LookAt({0, 0, 10});
    EXPECT_TRUE(Near(t.forward(), {0, 0, 1}));
    // The direction passed in need not have unit length.
    t.SetForward({1, 0, 1});
    EXPECT_TRUE(Near(t.forward(), glm::normalize(Vector3(1, 0, 1))));
}

TEST_F(TransformTest, TranslateAndRotateInSelfAndWorldSpace) {
    Transform& t = child->transform();
    t.SetPosition({0, 0, 0});
    t.SetEulerAngles({0, 90, 0});  // facing +x
    t.Translate({0, 0, 1});
    EXPECT_TRUE(Near(t.position(), {1, 0, 0})) << "own forward is world +x";
    t.Translate({0, 0, 1}, ESpace::World);
    EXPECT_TRUE(Near(t.position(), {1, 0, 1}));
    t.Translate({1, 0, 0});
    EXPECT_TRUE(Near(t.position(), {1, 0, 0})) << "own right is world -z";

    // Pitch about the own right axis tilts the forward down; about world x it leaves +x alone.
    t.Rotate({10, 0, 0});
    EXPECT_LT(t.forward().y, 0.0f);
    // Own right is world -z here, so the tilt stays in the plane of x and y.
    EXPECT_NEAR(t.forward().z, 0.0f, 1e-5f);
    t.SetEulerAngles({0, 90, 0});
    t.Rotate({10, 0, 0}, ESpace::World);
    EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
    // Forward lies on the rotation axis and cannot move, so the turn shows only in up leaning
    // towards +z.
    EXPECT_GT(t.up().z, 0.0f);
    // Ten frames of 10 degrees of roll about the own forward.
    t.SetEulerAngles({0, 90, 0});
    for (int i = 0; i < 10; ++i) t.Rotate({0, 0, 10});
    EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
    // Small steps add up to 100 degrees instead of each replacing the last.
    EXPECT_NEAR(t.localEulerAngles().z, 100.0f, 1e-3f);
    // An axis and an angle.
    t.SetEulerAngles({0, 0, 0});
    t.Rotate(Vector3{0, 1, 0}, 90.0f, ESpace::World);
    EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
    // Under a rotated parent, self space follows the object, world space the world.
    t.SetParent(&parent->transform(), false);
    t.SetLocalEulerAngles({0, 0, 0});
    t.SetLocalPosition({0, 0, 0});
    t.Translate({0, 0, 1});
    // The result is 11 and not 12: the parent's scale of 2 does not stretch a translation.
    EXPECT_TRUE(Near(t.position(), {11, 0, 0})) << "one world unit along the parent's forward";
    t.Translate({0, 0, 1}, ESpace::World);
    EXPECT_TRUE(Near(t.position(), {11, 0, 1}));
    t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    // A quarter turn about the world origin takes x to -z and z to x, so (11, 0, 1) becomes (1, 0,
    // -11).
    EXPECT_TRUE(Near(t.position(), {1, 0, -11}));
}

TEST_F(TransformTest, InverseTransformPointRoundTripsWithScale) {
    Transform& p = parent->transform();
    // Three different factors, so a scale applied to the wrong axis cannot go unnoticed.
    p.SetLocalScale({2, 3, 4});
    Transform& c = child->transform();
    c.SetParent(&p, false);
    c.SetLocalScale({0.5f, 0.5f, 0.5f});
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-7, 0.5f, 12}, {100, -100, 3}};
    for (const Vector3& w : points) {
        // Both orders of the round trip are tried, since scale and rotation have to be undone in
        // the reverse of the order applied. The tolerance is wider for coordinates around 100.
        EXPECT_TRUE(Near(p.TransformPoint(p.InverseTransformPoint(w)), w, 1e-3f));
        EXPECT_TRUE(Near(c.TransformPoint(c.InverseTransformPoint(w)), w, 1e-3f));
        EXPECT_TRUE(Near(p.InverseTransformPoint(p.TransformPoint(w)), w, 1e-3f));
    }
    // Scale stretches local units along the parent's own axes (yaw 90 maps local +x to world -z).
    EXPECT_TRUE(Near(p.TransformPoint({1, 0, 0}), Vector3(10, 0, 0) + Vector3(0, 0, -2)));
    EXPECT_TRUE(Near(p.TransformPoint({0, 1, 0}), Vector3(10, 3, 0)));
    // Local z is stretched by 4 and points along world +x, giving 10 + 4.
    EXPECT_TRUE(Near(p.TransformPoint({0, 0, 1}), Vector3(14, 0, 0)));
    // A child's world position is its parent's transform of its local position.
    EXPECT_TRUE(Near(c.position(), p.TransformPoint(c.localPosition())));
    EXPECT_TRUE(Near(p.InverseTransformPoint(c.position()), c.localPosition()));
    // The product of both scales per component, 0.5 times (2, 3, 4), although the child is itself
    // turned by 30 degrees.
    EXPECT_TRUE(Near(c.lossyScale(), {1, 1.5f, 2}));
    // Directions ignore scale and position.
    EXPECT_TRUE(Near(p.TransformDirection({0, 0, 1}), {1, 0, 0}));
    EXPECT_TRUE(Near(p.InverseTransformDirection({1, 0, 0}), {0, 0, 1}));
    // The world matrix agrees with TransformPoint.
    const glm::vec4 m = p.localToWorldMatrix() * glm::vec4(1, 2, 3, 1);
    EXPECT_TRUE(Near(Vector3(m), p.TransformPoint({1, 2, 3})));
}

}  // namespace

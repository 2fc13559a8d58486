// The path follower: constant speed along the curve, the speed factor, the sticky pause, the
// enabled flag, looping and open paths with their end event, and facing along the path.
#include <cmath>

#include "AnimTestSupport.h"
#include "engine/anim/SplineFollower.h"

using namespace eng;
using anim_test::AnimFixture;

namespace {

class Arrival : public Behaviour {
    ENG_COMPONENT(Arrival)
public:
    int arrivals = 0;
    void Describe(Schema& s) override { s.Method("Arrived", &Arrival::Arrived); }
    void Arrived() { ++arrivals; }
};

class SplineFollowerTest : public AnimFixture {
public:
    // A path object with its points as children, in order.
    GameObject* Path(const std::vector<Vector3>& points) {
        GameObject* p = engine.CreateObject("Path" + std::to_string(++mPaths));
        for (size_t i = 0; i < points.size(); ++i) engine.CreateObject("P" + std::to_string(i), p)->transform().SetPosition(points[i]);
        return p;
    }
    SplineFollower* Walker(GameObject* path, bool loop, float baseSpeed = 3.0f, float speed = 1.0f) {
        GameObject* go = engine.CreateObject("Walker" + std::to_string(++mWalkers));
        auto* f = go->AddComponent<SplineFollower>();
        f->path = path;
        f->loop = loop;
        f->baseSpeed = baseSpeed;
        f->speed = speed;
        return f;
    }
    // A bent street: straight, a corner, a slope up.
    const std::vector<Vector3> kStreet = {{0, 0, 0}, {10, 0, 0}, {14, 0, 6}, {14, 2, 16}, {8, 3, 24}};

private:
    int mPaths = 0;
    int mWalkers = 0;
};

TEST_F(SplineFollowerTest, MovesAtConstantSpeedAlongTheCurve) {
    struct Case {
        const char* name;
        ESplineCurve curve;
        float baseSpeed, factor;
    };
    const Case cases[] = {
        {"walk on a centripetal curve", ESplineCurve::Centripetal, 3.0f, 0.5f},
        {"run on a centripetal curve", ESplineCurve::Centripetal, 3.0f, 1.0f},
        {"vehicle on a uniform curve", ESplineCurve::Uniform, 5.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplineFollower* f = Walker(Path(kStreet), false, c.baseSpeed, c.factor);
        f->curve = c.curve;
        Step(1);  // placed at the start, and the first frame's step taken
        const float v = c.baseSpeed * c.factor;
        EXPECT_NEAR(f->distance(), v / 60.0f, 1e-4f);
        const float d0 = f->distance();
        // Every half second the distance along the curve grows by v / 2, and so does the arc
        // length actually travelled (summed over frames), on the straight and round the bends.
        Vector3 last = f->transform().position();
        float travelled = 0.0f;
        for (int half = 1; half * 0.5f * v < f->pathLength() - 1.0f; ++half) {
            for (int i = 0; i < 30; ++i) {
                Step(1);
                travelled += glm::length(f->transform().position() - last);
                last = f->transform().position();
            }
            ASSERT_NEAR(f->distance() - d0, half * 0.5f * v, 1e-3f * half);
            ASSERT_NEAR(travelled, half * 0.5f * v, 0.01f * half * 0.5f * v) << "at " << half * 0.5f << " s";
        }
    }
}

TEST_F(SplineFollowerTest, TheCurvePassesThroughEveryPoint) {
    for (ESplineCurve curve : {ESplineCurve::Centripetal, ESplineCurve::Uniform}) {
        for (bool loop : {false, true}) {
            SplinePath s;
            s.Build(kStreet, loop, curve == ESplineCurve::Centripetal ? 0.5f : 0.0f);
            for (size_t i = 0; i + 1 < kStreet.size(); ++i) {
                EXPECT_NEAR(glm::length(s.Evaluate(i, 0.0f) - kStreet[i]), 0.0f, 1e-4f);
                EXPECT_NEAR(glm::length(s.Evaluate(i, 1.0f) - kStreet[i + 1]), 0.0f, 1e-4f);
            }
            EXPECT_EQ(s.segmentCount(), loop ? kStreet.size() : kStreet.size() - 1);
            // The arc is at least as long as the chords and not much longer on this gentle path.
            float chords = 0.0f;
            for (size_t i = 0; i < s.segmentCount(); ++i) chords += glm::length(kStreet[(i + 1) % kStreet.size()] - kStreet[i]);
            EXPECT_GE(s.length(), chords - 1e-3f);
            EXPECT_LE(s.length(), chords * 1.1f);
        }
    }
}

TEST_F(SplineFollowerTest, SpeedZeroStandsStill) {
    SplineFollower* f = Walker(Path(kStreet), false);
    StepSeconds(1.0);
    const float d = f->distance();
    f->ChangeSpeed(0.0f);
    StepSeconds(2.0);
    EXPECT_EQ(f->distance(), d);
    f->ChangeSpeed(0.5f);
    StepSeconds(1.0);
    EXPECT_NEAR(f->distance(), d + 1.5f, 1e-3f);
}

TEST_F(SplineFollowerTest, PauseSticksUntilResume) {
    SplineFollower* f = Walker(Path(kStreet), false);
    StepSeconds(1.0);
    f->Pause();
    const Vector3 at = f->transform().position();
    const float d = f->distance();
    // Nothing but Resume moves it on: not a speed change, not re-enabling, not a restart.
    f->ChangeSpeed(1.0f);
    StepSeconds(0.5);
    f->SetEnabled(false);
    f->SetEnabled(true);
    f->ChangeSpeed(2.0f);
    StepSeconds(0.5);
    EXPECT_TRUE(f->IsPaused());
    EXPECT_EQ(f->distance(), d);
    EXPECT_EQ(f->transform().position(), at);
    f->Restart();
    StepSeconds(0.5);
    EXPECT_TRUE(f->IsPaused());
    EXPECT_EQ(f->distance(), 0.0f);
    // Bindable, as the caution state and stray hits reach it.
    f->gameObject().SendMessage("Resume");
    EXPECT_FALSE(f->IsPaused());
    StepSeconds(1.0);
    EXPECT_NEAR(f->distance(), 6.0f, 1e-3f);  // speed factor 2 at base 3
    f->gameObject().SendMessage("Pause");
    f->gameObject().SendMessage("ChangeSpeed", 1.0);
    StepSeconds(0.5);
    EXPECT_NEAR(f->distance(), 6.0f, 1e-3f);
}

TEST_F(SplineFollowerTest, MovesOnlyWhileEnabled) {
    SplineFollower* f = Walker(Path(kStreet), false);
    f->SetEnabled(false);
    StepSeconds(1.0);
    EXPECT_EQ(f->distance(), 0.0f);
    f->SetEnabled(true);
    StepSeconds(1.0);
    EXPECT_NEAR(f->distance(), 3.0f, 1e-3f);
    f->SetEnabled(false);
    const Vector3 at = f->transform().position();
    StepSeconds(1.0);
    EXPECT_EQ(f->transform().position(), at);
}

TEST_F(SplineFollowerTest, ALoopingPathGoesRoundAndRound) {
    const std::vector<Vector3> square = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    SplineFollower* f = Walker(Path(square), true, 4.0f);
    int ends = 0;
    f->onReachedEnd = [&](SplineFollower&) { ++ends; };
    Step(1);
    const float len = f->pathLength();
    EXPECT_GT(len, 40.0f);
    float laps = 0.0f, last = 0.0f;
    for (int i = 0; i < 60 * 30; ++i) {  // 30 s: about three laps
        Step(1);
        if (f->distance() < last) laps += 1.0f;
        last = f->distance();
        ASSERT_LE(f->distance(), len);
    }
    EXPECT_NEAR(laps + f->distance() / len, 30.0f * 4.0f / len, 0.01f);
    EXPECT_FALSE(f->finished());
    EXPECT_EQ(ends, 0);
    // Back at the start after the wrap, through the closing segment (no jump).
    EXPECT_LT(glm::length(f->spline().PositionAt(len - 0.01f) - square[0]), 0.02f);
}

TEST_F(SplineFollowerTest, AnOpenPathStopsAtItsEndAndSaysSoOnce) {
    SplineFollower* f = Walker(Path(kStreet), false, 6.0f);
    auto* arrival = f->gameObject().AddComponent<Arrival>();
    f->onEnd = "Arrived";
    int hooks = 0;
    f->onReachedEnd = [&](SplineFollower& who) {
        ++hooks;
        EXPECT_EQ(&who, f);
    };
    const float len = [&] { Step(1); return f->pathLength(); }();
    StepSeconds(len / 6.0f + 2.0f);
    EXPECT_TRUE(f->finished());
    EXPECT_FLOAT_EQ(f->distance(), len);
    EXPECT_FLOAT_EQ(f->progress(), 1.0f);
    EXPECT_NEAR(glm::length(f->transform().position() - kStreet.back()), 0.0f, 1e-3f);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(arrival->arrivals, 1);
    // Restart runs it again (and the end fires again at the next arrival).
    f->Restart();
    EXPECT_FALSE(f->finished());
    EXPECT_NEAR(glm::length(f->transform().position() - kStreet.front()), 0.0f, 1e-3f);
    StepSeconds(len / 6.0f + 1.0f);
    EXPECT_EQ(hooks, 2);
    EXPECT_EQ(arrival->arrivals, 2);
}

TEST_F(SplineFollowerTest, FacesAlongThePath) {
    SplineFollower* f = Walker(Path(kStreet), false);
    auto flat = [](Vector3 v) { return glm::normalize(Vector3(v.x, 0, v.z)); };
    StepSeconds(1.0);  // on the first street, heading roughly +x, exactly along the curve
    EXPECT_GT(glm::dot(f->transform().forward(), Vector3(1, 0, 0)), 0.99f);
    EXPECT_NEAR(glm::dot(f->transform().forward(), flat(f->spline().TangentAt(f->distance()))), 1.0f, 1e-4f);
    StepSeconds(5.0);  // on the slope
    // A walker stays upright; a vehicle pitches with the slope.
    EXPECT_NEAR(f->transform().up().y, 1.0f, 1e-4f);
    const Vector3 tangent = f->spline().TangentAt(f->distance());
    EXPECT_GT(std::fabs(tangent.y), 0.05f);
    f->keepUpright = false;
    Step(1);
    EXPECT_NEAR(glm::dot(f->transform().forward(), f->spline().TangentAt(f->distance())), 1.0f, 1e-3f);
}

TEST_F(SplineFollowerTest, PointsThatMoveReshapeThePathAndAMissingPathWarnsOnce) {
    GameObject* path = Path({{0, 0, 0}, {10, 0, 0}});
    SplineFollower* f = Walker(path, false);
    Step(1);
    EXPECT_NEAR(f->pathLength(), 10.0f, 1e-3f);
    path->FindChild("P1")->transform().SetPosition({20, 0, 0});
    EXPECT_NEAR(f->pathLength(), 20.0f, 1e-3f);
    SplineFollower* lost = Walker(nullptr, false);
    StepSeconds(0.5);
    EXPECT_EQ(log.Count("no path"), 1);
    EXPECT_EQ(lost->distance(), 0.0f);
}

}  // namespace

ENG_REGISTER(Arrival);

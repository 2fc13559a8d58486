#pragma once
// Pieces of the scripted-event test scenes: a path, a kinematic walker on it (root tag and body
// tag chosen per test), stand-ins for the helicopter's climb (HeliFly) reached by type name, and
// a fixture whose target-escaped flag is the end zone's own static.
#include <string>

#include "game/events/CheckEnd.h"
#include "tests/game/mission/MissionTestScene.h"

namespace events_test {

/// Stand-in for the helicopter's climb: only its enabled flag matters to the end zone.
class FakeHeliFly : public eng::Behaviour {
public:
    const char* TypeName() const override { return "HeliFly"; }
};

/// A straight path "NAME" of two points along +z at height 0, from z0 to z1 (x = x).
std::string PathJson(const std::string& name, float x, float z0, float z1);
/// A walker: a root with a kinematic body and an enabled path follower on `path` (3 m/s), and one
/// capsule child "Body" tagged `bodyTag`.
std::string WalkerJson(const std::string& name, const std::string& rootTag, const std::string& bodyTag,
                       const std::string& path);
/// The end-zone template placed at z.
std::string EndZoneJson(float z);

class EventsFixture : public mission_test::MissionFixture {
public:
    void SetUp() override;
};

}  // namespace events_test

#include "game/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/automation/FrameDriver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Graphic.h"
#include "game/bullet/TargetParts.h"
#include "game/core/SavedKeys.h"
#include "game/mission/GamePlayManager.h"
#include "game/mission/LevelsAndName.h"
#include "game/mission/MissionLiterals.h"
#include "game/mission/MissionPeers.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/FPSInputController.h"
#include "game/weapon/Gun.h"
#include "game/weapon/GunHanddle.h"
#include "game/weapon/WeaponLiterals.h"

namespace autoplay {

namespace {

using eng::Vector3;
namespace W = WeaponLiterals;

constexpr const char* kGameplayScene = "GamePlay";
constexpr const char* kBulletTag = "Bullet";
constexpr float kBulletSpeed = 1500.0f;       ///< launch speed of the player's bullets, m/s
constexpr float kLaunchFrames = 2.5f;         ///< frames from the shot until the bullet moves
constexpr float kBeyondTarget = 30.0f;        ///< m past the target that must be free of civilians
constexpr float kCivilianMargin = 0.6f;       ///< m of air between the line of fire and a civilian
constexpr float kMovingSpeed = 0.2f;          ///< m/s above which a target counts as moving
constexpr float kAimToleranceDeg = 0.05f;
constexpr double kSettleSeconds = 0.25;       ///< game s after a shot before the next may be planned
constexpr double kExtraSeconds = 40.0;        ///< game s past the time limit before giving up
constexpr long long kMaxFrames = 200000;      ///< hard stop for one mission (slow motion included)

/// A target is alive while it is switched on, its hit handling has not recorded its death and it
/// still has a collider a shot can kill it through (a fallen biker's rider is switched off).
bool Alive(eng::GameObject& target) {
    if (!target.activeInHierarchy()) return false;
    if (eng::Component* hb = target.GetComponentByName(MissionLiterals::HitBodyType))
        if (mission::IsEnemyDead(*hb)) return false;
    for (eng::Collider* c : targets::LiveColliders(target))
        if (targets::IsTargetPartTag(c->gameObject())) return true;
    return false;
}

float DistanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

/// Watches the roots of the mission's figures and estimates their velocity in game time.
class Tracker {
public:
    void Observe(const std::vector<eng::GameObject*>& roots) {
        const float dt = eng::Time::deltaTime();
        std::vector<Entry> next;
        for (eng::GameObject* g : roots) {
            Entry e{eng::Ref<eng::GameObject>(g), g->transform().position(), Vector3(0.0f)};
            for (const Entry& old : mEntries)
                if (old.go.Get() == g) {
                    e.velocity = dt > 0.0f ? (e.position - old.position) / dt : old.velocity;
                    break;
                }
            next.push_back(e);
        }
        mEntries = std::move(next);
    }
    Vector3 Velocity(const eng::GameObject& g) const {
        for (const Entry& e : mEntries)
            if (e.go.Get() == &g) return e.velocity;
        return Vector3(0.0f);
    }

private:
    struct Entry {
        eng::Ref<eng::GameObject> go;
        Vector3 position;
        Vector3 velocity;
    };
    std::vector<Entry> mEntries;
};

/// Plays one loaded mission run.
class Pilot {
public:
    Pilot(eng::FrameDriver& driver, double dt) : mDriver(driver), mDt(dt) {}

    MissionResult Play(int mission) {
        MissionResult r;
        r.mission = mission;
        const double start = eng::Time::time();
        for (;;) {
            GamePlayManager* gm = GamePlayManager::Static.Get();
            if (!gm) break;
            if (Shown(gm->missioncompletePanel) || Shown(gm->missionfailedPanel)) break;
            const LevelsAndName* m = gm->CurrentMission();
            if (mFrames >= kMaxFrames || (m && eng::Time::time() - start > m->timerInt + 5.0 + kExtraSeconds)) break;
            if (GamePlayManager::gamePlayBool && !GamePlayManager::isMCleared && !GamePlayManager::isMFailed && m &&
                LevelsAndName::CurrentEnemyKill < m->TotalNoOfEnemyKill && Idle())
                Act(*m);
            mDriver.Frame(mDt);
            ++mFrames;
            Observe();
        }
        GamePlayManager* gm = GamePlayManager::Static.Get();
        r.frames = mFrames;
        r.time = eng::Time::timeSinceLevelLoad();
        r.complete = gm && Shown(gm->missioncompletePanel);
        r.score = GamePlayManager::gameScore;
        if (!r.complete) {
            const eng::Text* reason = gm ? gm->missionFailReasonText.Get() : nullptr;
            r.reason = gm && Shown(gm->missionfailedPanel) && reason ? reason->text : kNoPanelReason;
        }
        return r;
    }

private:
    eng::FrameDriver& mDriver;
    double mDt;
    long long mFrames = 0;
    double mLastShot = -1.0e9;
    Tracker mTracker;

    static bool Shown(const eng::Ref<eng::GameObject>& g) {
        const eng::GameObject* o = g.Get();
        return o && o->activeInHierarchy();
    }

    static std::vector<eng::GameObject*> Targets(const LevelsAndName& m) {
        std::vector<eng::GameObject*> out;
        for (const auto& ref : m.totalEnemy)
            if (eng::GameObject* g = ref.Get()) out.push_back(g);
        return out;
    }

    /// Samples where the mission's targets and the civilians are after a frame.
    void Observe() {
        GamePlayManager* gm = GamePlayManager::Static.Get();
        if (!gm) return;
        std::vector<eng::GameObject*> roots;
        if (const LevelsAndName* m = gm->CurrentMission()) roots = Targets(*m);
        for (eng::GameObject* c : eng::GameObject::FindGameObjectsWithTag(W::CivilianTag)) roots.push_back(c->root());
        mTracker.Observe(roots);
    }

    /// Nothing of the last shot is still going on: no bullet, no kill camera, normal time.
    bool Idle() const {
        if (eng::Time::time() - mLastShot < kSettleSeconds) return false;
        if (eng::Time::timeScale() != 1.0f) return false;
        if (eng::GameObject::FindWithTag(kBulletTag) || eng::GameObject::FindWithTag(W::ActionCamTag)) return false;
        return true;
    }

    static bool GunReady(const Gun& gun) {
        return gun.Active && gun.isActiveAndEnabled() && gun.gunState == 0 && gun.AmmoIn >= 1 &&
               eng::Time::time() > static_cast<double>(gun.timefire) + gun.FireRate;
    }

    void Act(const LevelsAndName& m) {
        GunHanddle* holder = GunHanddle::Static.Get();
        Gun* gun = holder ? holder->CurrentGun.Get() : nullptr;
        auto* input = holder ? holder->GetComponent<FPSInputController>() : nullptr;
        auto* view = holder ? holder->GetComponent<FPSController>() : nullptr;
        if (!gun || !input || !view || !view->ViewCamera() || !GunReady(*gun)) return;
        if (!Gun::Zooming) {
            input->ZoombtnClick();
            return;  // aim once the scope is up, on the next frame
        }
        const int remaining = m.TotalNoOfEnemyKill - LevelsAndName::CurrentEnemyKill;
        const bool completing = remaining == 1;

        std::vector<eng::GameObject*> alive;
        for (eng::GameObject* t : Targets(m))
            if (Alive(*t)) alive.push_back(t);
        // Moving targets first: they are the ones that can get away.
        std::stable_sort(alive.begin(), alive.end(), [this](eng::GameObject* a, eng::GameObject* b) {
            return Moving(*a) && !Moving(*b);
        });
        eng::Physics::SyncTransforms();
        for (eng::GameObject* t : alive) {
            if (!Plan(*t, completing, *view)) continue;
            input->ShootbtnClick();
            mLastShot = eng::Time::time();
            return;
        }
    }

    bool Moving(const eng::GameObject& g) const { return glm::length(mTracker.Velocity(g)) > kMovingSpeed; }

    /// Turns the view onto `target` and checks the line of fire; true when the shot may go.
    bool Plan(eng::GameObject& target, bool completing, FPSController& view) {
        const bool moving = Moving(target);
        eng::Collider* head = targets::HeadCollider(target);
        eng::Collider* body = targets::BodyCollider(target);
        // A mission-completing hit on the head or an unhit body freezes the target, so it needs no
        // lead; any other moving target is led, at the body (the larger part).
        const bool freezes = completing && ((head != nullptr) || (body && body->gameObject().CompareTag(W::EnemyTag)));
        const bool lead = moving && !freezes;
        eng::Collider* part = lead ? (body ? body : head) : (head ? head : body);
        if (!part) return false;

        const eng::Transform& ct = view.ViewCamera()->transform();
        Vector3 point = part->bounds().center();
        // Game seconds until the bullet gets there: it starts moving a couple of frames after the shot.
        const float flight = glm::length(point - ct.position()) / kBulletSpeed +
                             kLaunchFrames * static_cast<float>(mDt) * eng::Time::timeScale();
        if (lead) point += mTracker.Velocity(target) * flight;
        if (!ClearOfCivilians(ct.position(), point, flight)) return false;
        if (!LineMeets(ct.position(), point - ct.position(), target, point, lead)) return false;

        if (view.FaceTowards(point) > kAimToleranceDeg) return false;
        // The rifle casts its own ray from the turned camera: check that one too.
        return LineMeets(ct.position(), ct.forward(), target, point, lead);
    }

    /// The aim ray from `origin` along `dir` meets the target first, or (when leading) nothing
    /// before the aim point.
    static bool LineMeets(Vector3 origin, Vector3 dir, const eng::GameObject& target, Vector3 point, bool lead) {
        eng::RaycastHit hit;
        if (!eng::Physics::Raycast(origin, eng::math::Normalized(dir), hit, eng::kInfiniteDistance,
                                   eng::kDefaultRaycastLayers))
            return lead;
        eng::GameObject& g = hit.collider->gameObject();
        if (g.root() == &target) return true;
        if (g.root() && g.root()->CompareTag(W::CivilianTag)) return false;
        return lead && hit.distance >= glm::length(point - origin) - 0.3f;
    }

    /// No civilian, where it will be when the bullet passes, is near the line of fire from the
    /// camera to 30 m past the aim point.
    bool ClearOfCivilians(Vector3 from, Vector3 point, float flightTime) const {
        const Vector3 dir = eng::math::Normalized(point - from);
        const Vector3 end = point + dir * kBeyondTarget;
        for (eng::GameObject* tagged : eng::GameObject::FindGameObjectsWithTag(W::CivilianTag)) {
            eng::GameObject* civ = tagged->root();
            const Vector3 drift = mTracker.Velocity(*civ) * flightTime;
            for (eng::Collider* c : targets::LiveColliders(*civ)) {
                const eng::Aabb b = c->bounds();
                const Vector3 e = b.extents();
                const float radius = std::max({e.x, e.y, e.z}) + kCivilianMargin;
                if (DistanceToSegment(b.center(), from, end) < radius) return false;
                if (DistanceToSegment(b.center() + drift, from, end) < radius) return false;
            }
        }
        return true;
    }
};

}  // namespace

std::string ResultLine(const MissionResult& r) {
    char time[48];
    std::snprintf(time, sizeof time, "%.3f", r.time);
    const std::string tail = std::string(" time ") + time + " frames " + std::to_string(r.frames);
    const std::string head = "autoplay: mission " + std::to_string(r.mission);
    if (r.complete) return head + " complete score " + std::to_string(r.score) + tail;
    return head + " failed reason \"" + r.reason + "\"" + tail;
}

bool PlayMission(eng::FrameDriver& driver, int mission, double dt, MissionResult& out, std::string& error) {
    eng::PlayerPrefs::SetInt(SavedKeys::Level, mission);
    // As the Next and Restart buttons do before they reload the scene.
    eng::Time::SetTimeScale(1.0f);
    if (!driver.engine().LoadSceneNow(kGameplayScene, &error)) return false;
    Pilot pilot(driver, dt);
    out = pilot.Play(mission);
    return true;
}

int MissionCount(eng::FrameDriver& driver, std::string& error) {
    if (!GamePlayManager::Static.Get() || eng::SceneManager::GetActiveSceneName() != kGameplayScene) {
        // Set-up reads "Level"; one outside the table would be rewritten, so start from a valid one.
        eng::PlayerPrefs::SetInt(SavedKeys::Level, 0);
        if (!driver.engine().LoadSceneNow(kGameplayScene, &error)) return -1;
    }
    GamePlayManager* gm = GamePlayManager::Static.Get();
    if (!gm) {
        error = "the scene \"GamePlay\" has no GamePlayManager";
        return -1;
    }
    return static_cast<int>(gm->LevelDetail.size());
}

int Run(eng::FrameDriver& driver, std::optional<int> mission, double dt,
        const std::function<void(const std::string&)>& print) {
    // Whatever the outcome, leave through an empty scene, so every component of the mission scene
    // gets its disable callbacks (the cameras leave the renderer's list) while the engine exists.
    struct LeaveScene {
        eng::FrameDriver& driver;
        ~LeaveScene() { driver.engine().LoadSceneFromString(R"({"name": "Empty", "objects": []})", "empty.json"); }
    } leave{driver};
    std::string error;
    const int count = MissionCount(driver, error);
    if (count < 0) {
        std::fprintf(stderr, "longshot: scene \"GamePlay\" failed to load:\n%s\n", error.c_str());
        return 2;
    }
    int first = 0, last = count - 1;
    if (mission) {
        if (*mission < 0 || *mission >= count) {
            std::fprintf(stderr, "longshot: --mission %d is outside the mission table (0 to %d)\n", *mission, count - 1);
            return 1;
        }
        first = last = *mission;
    }
    bool all = true;
    for (int n = first; n <= last; ++n) {
        MissionResult r;
        if (!PlayMission(driver, n, dt, r, error)) {
            std::fprintf(stderr, "longshot: scene \"GamePlay\" failed to load:\n%s\n", error.c_str());
            return 2;
        }
        print(ResultLine(r));
        all = all && r.complete;
    }
    return all ? 0 : 3;
}

}  // namespace autoplay

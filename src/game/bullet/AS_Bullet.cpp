/*
 * Flies a bullet by setting its body's velocity once and finds what it struck by ray-casting back
 * over the path of each frame. Awake ties it to a camera preset, Start fixes the aim and velocity,
 * and qwer applies that velocity after a short delay. From then on Update measures the distance
 * moved since latestPosition, and LateUpdate passes that stretch to RayShoot before storing the
 * new position. RayShoot filters and sorts the hits, and Deliver applies force, effects and the
 * receiver's reaction. The preset hears of the shot, the look-ahead detection, each hit on a
 * receiver and the end.
 */
#include "game/bullet/AS_Bullet.h"

#include <algorithm>

#include "engine/anim/SplineFollower.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/PlayerPrefs.h"
#include "game/actioncam/AS_ActionCamera.h"
#include "game/actioncam/AS_ActionPreset.h"
#include "game/bullet/AS_BulletHiter.h"
#include "game/core/SavedKeys.h"
#include "game/mission/GamePlayManager.h"
#include "game/weapon/Gun.h"

ENG_REGISTER(AS_Bullet);

namespace {

using namespace BulletLiterals;

/// The mission in which stray bullets never raise the alarm.
constexpr int kNoAlarmMission = 3;

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Exact comparison, with no tolerance: it picks out vectors that were never set, and it keeps zero
// vectors away from SetForward, which needs a direction.
bool IsZero(eng::Vector3 v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

void AS_Bullet::Describe(eng::Schema& s) {
    // The impact effects may be missing: the bullet then flies and hits without them.
    s.Field("ParticleHitEnemy", ParticleHitEnemy, eng::kOptional);
    s.Field("ParticleHit", ParticleHit, eng::kOptional);
    s.Field("Damage", Damage);
    // Negative speeds are within the range too; Start multiplies the forward axis by this value,
    // so a negative one launches the bullet away from its aim point.
    s.Field("ForceShoot", ForceShoot, eng::InRange(-eng::kMaxFileSpeed, eng::kMaxFileSpeed));
    s.Field("LifeTime", LifeTime);
    s.Field("HitForce", HitForce, eng::InRange(-eng::kMaxFileForce, eng::kMaxFileForce));
    s.Field("HitCountMax", HitCountMax);
    s.Field("DestroyWhenHit", DestroyWhenHit);
    s.Field("FirstRaylength", FirstRaylength);
    s.Field("RunningRaylength", RunningRaylength);
    s.Field("DetectorLength", DetectorLength);
    s.Field("IgnoreTag", IgnoreTag);
    s.Field("DestroyerTag", DestroyerTag);
    s.Field("lineRenderer", lineRenderer);
    s.Field("initialPosition", initialPosition);
    s.Field("initialVelocity", initialVelocity, eng::InRange(-eng::kMaxFileSpeed, eng::kMaxFileSpeed));
    s.Field("initialDirection", initialDirection);
    s.Field("hitPosition", hitPosition);
    s.Field("latestPosition", latestPosition);
    s.Field("runningmMagnitude", runningmMagnitude);
    s.Field("hittedList", hittedList);
    s.Field("hitcount", hitcount);
    s.Field("hited", hited);
    s.Field("detected", detected);
    s.Field("destroyed", destroyed);
    s.Field("actionPreset", actionPreset);
    s.Field("action", action);
    s.Field("audiosource", audiosource);
    // Start passes the string "qwer" to Invoke, so this name and that one must change together.
    s.Method("RunningDetectTarget", &AS_Bullet::RunningDetectTarget);
    s.Method("qwer", &AS_Bullet::qwer);
}

void AS_Bullet::Awake() {
    initialPosition = transform().position();
    if (AS_ActionCamera* camera = eng::FindObjectOfType<AS_ActionCamera>()) {
        actionPreset = camera->GetPresets();
        if (AS_ActionPreset* preset = actionPreset.Get()) preset->Shoot(&gameObject());
    }
    if (auto* renderer = GetComponentInChildren<eng::MeshRenderer>(true)) renderer->SetEnabled(true);
    // A source set in the scene data wins; the bullet's own component only fills an empty
    // reference.
    if (!audiosource) audiosource = GetComponent<eng::AudioSource>();
}

void AS_Bullet::Start() {
    // A miss leaves the rifle's aim point at zero; the bullet then keeps its previous aim point.
    if (eng::GameObject* gunObject = eng::GameObject::FindWithTag(GunTag))
        if (Gun* gun = gunObject->GetComponent<Gun>())
            if (!IsZero(gun->hit1.point)) hitPosition = gun->hit1.point;
    action = eng::GameObject::Find(ActionCameraObject);
    if (eng::AudioSource* src = audiosource.Get()) src->volume = eng::PlayerPrefs::GetFloat(SavedKeys::Sound);

    eng::Transform& t = transform();
    // The turn comes before the velocity is taken, because both initialVelocity and
    // initialDirection are read from the forward axis it sets.
    t.LookAt(hitPosition);
    initialVelocity = t.forward() * ForceShoot;
    initialDirection = t.forward();
    latestPosition = t.position();
    if (auto* body = GetComponent<eng::Rigidbody>()) {
        body->mass = 1.0f;
        body->drag = 0.0f;
        body->angularDrag = 0.0f;
    }
    hited = false;
    detected = false;
    destroyed = false;

    eng::Destroy(&gameObject(), static_cast<float>(LifeTime));
    // Until this fires the velocity set here has not reached the body, so a body at rest gives
    // RayShoot no direction and it tests nothing.
    Invoke("qwer", kLaunchDelay);
}

void AS_Bullet::qwer() {
    if (auto* body = GetComponent<eng::Rigidbody>()) body->SetVelocity(initialVelocity);
    if (!IsZero(initialVelocity)) transform().SetForward(initialVelocity);
}

void AS_Bullet::Update() {
    // While paused the last measured length stays as it was, but LateUpdate still runs and may
    // test the same stretch again; hittedList keeps a collider from being delivered twice.
    if (GamePlayManager::isPaused) return;
    runningmMagnitude = eng::math::Distance(transform().position(), latestPosition);
    if (runningmMagnitude <= 0.0f) runningmMagnitude = kStillMagnitude;
}

void AS_Bullet::LateUpdate() {
    if (auto* body = GetComponent<eng::Rigidbody>()) {
        const eng::Vector3 v = body->velocity();
        if (!IsZero(v)) transform().SetForward(v);
    }
    // The stretch test runs first because Deliver sets hited, which then skips the look-ahead in
    // the same frame.
    if (!destroyed) {
        RayShoot(false);
        if (!hited) RunningDetectTarget();
    }
    // Stored last, since the next Update measures from here; storing it earlier would not change
    // the ray, but leaving it out would make every stretch grow from an old position.
    latestPosition = transform().position();
}

bool AS_Bullet::tagCheck(const std::string& tag) const { return !Contains(IgnoreTag, tag); }

bool AS_Bullet::tagDestroyerCheck(const std::string& tag) const { return Contains(DestroyerTag, tag); }

bool AS_Bullet::hitedCheck(eng::Collider* ob) {
    for (const auto& seen : hittedList)
        if (seen.Get() == ob) return false;
    hittedList.emplace_back(ob);
    return true;
}

bool AS_Bullet::RayShoot(bool /*first*/) {
    // At 1500 m/s and 60 frames a second the bullet moves 25 m a frame, so the ray starts 25 m
    // behind it and ends at its position. A slow bullet that moved 0.2 m still tests 2 m.
    const float length = std::max(runningmMagnitude, kMinStretch);
    eng::Vector3 direction{0.0f};
    if (auto* body = GetComponent<eng::Rigidbody>()) direction = eng::math::Normalized(body->velocity());
    const eng::Vector3 to = transform().position();
    const eng::Vector3 from = to - direction * length;
    if (!lineRenderer.empty()) DrawTrace(from, to, length, direction);
    // A bullet that has not been launched yet has no direction and tests nothing.
    if (IsZero(direction)) return false;

    const std::vector<eng::RaycastHit> hits = eng::Physics::RaycastAll(from, direction, length, ignoreWalkThru);
    const std::string& ownTag = gameObject().tag();
    std::vector<casthit> records;
    for (size_t k = 0; k < hits.size(); ++k) {
        const eng::RaycastHit& hit = hits[k];
        if (hit.collider) {
            const std::string& tag = hit.collider->gameObject().tag();
            // The order matters: hitedCheck records the collider as a side effect, so it runs last
            // and colliders with an ignored tag or the bullet's own tag never enter hittedList.
            if (tagCheck(tag) && tag != ownTag && hitedCheck(hit.collider))
                records.push_back({static_cast<int>(k), eng::math::Distance(initialPosition, hit.point),
                                   hit.collider->gameObject().name()});
        }
        // Outside the tag filter, so ignored and already counted colliders raise the alarm as
        // well.
        AlarmOnStretch(hit);
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const casthit& a, const casthit& b) { return a.distance < b.distance; });

    // Deferred destruction keeps every collider of this stretch alive while receivers react (one
    // may remove the bullet, the figure or itself), so all sorted hits are still delivered.
    int delivered = 0;
    // hitcount runs over the bullet's whole life: with HitCountMax 10 and 8 hits already counted,
    // a stretch with 5 new hits delivers the nearest 2. Setting destroyed does not leave the loop,
    // so DestroyWhenHit still lets the rest of this stretch through.
    for (const casthit& record : records) {
        if (hitcount >= HitCountMax) break;
        const eng::RaycastHit& hit = hits[static_cast<size_t>(record.index)];
        Deliver(hit, direction);
        ++delivered;
        ++hitcount;
        if (DestroyWhenHit || hitcount >= HitCountMax || tagDestroyerCheck(hit.collider->gameObject().tag()))
            destroyed = true;
    }

    if (destroyed) {
        if (AS_ActionPreset* preset = actionPreset.Get()) preset->OnBulletDestroy();
        eng::Destroy(&gameObject());
    }
    return delivered > 0;
}

// Runs once per ray hit, so delayCaution can be called repeatedly until CautionBool turns true. In
// the no-alarm mission only that call is skipped; the path follower is still paused.
void AS_Bullet::AlarmOnStretch(const eng::RaycastHit& hit) {
    if (GamePlayManager::CautionBool) return;
    if (GamePlayManager::levelIndex != kNoAlarmMission)
        if (GamePlayManager* manager = GamePlayManager::Static.Get()) manager->delayCaution();
    if (hit.collider)
        if (eng::GameObject* root = hit.collider->gameObject().root())
            if (auto* follower = root->GetComponent<eng::SplineFollower>()) follower->Pause();
}

void AS_Bullet::Deliver(const eng::RaycastHit& hit, eng::Vector3 direction) {
    detected = true;
    hited = true;
    if (hit.rigidbody) hit.rigidbody->AddForce(direction * static_cast<float>(HitForce));

    eng::GameObject& target = hit.collider->gameObject();
    if (AS_BulletHiter* receiver = target.GetComponent<AS_BulletHiter>()) {
        // The receiver's own ParticleHit gates both effects: without it, even an enemy hit shows
        // no ParticleHitEnemy.
        if (!receiver->ParticleHit.empty()) {
            if (target.CompareTag(EnemyTag) && eng::SceneManager::GetActiveSceneName() != NoBloodScene) {
                // Parented to the struck collider's object so the effect follows a moving or
                // falling body; the other effects stay where they were spawned.
                if (!ParticleHitEnemy.empty()) SpawnEffect(ParticleHitEnemy, hit, &target);
            } else {
                SpawnEffect(receiver->ParticleHit, hit, nullptr);
            }
        }
        // The preset is told before OnHit, so it sees the target before the receiver has reacted.
        if (AS_ActionPreset* preset = actionPreset.Get()) preset->TargetHited(this, receiver, hit.point);
        receiver->OnHit(hit, *this);
    } else if (!ParticleHit.empty()) {
        SpawnEffect(ParticleHit, hit, nullptr);
    }
}

eng::GameObject* AS_Bullet::SpawnEffect(const eng::Prefab& effect, const eng::RaycastHit& hit, eng::GameObject* parent) {
    const eng::Quaternion rotation = hit.transform ? hit.transform->rotation() : eng::math::Identity();
    eng::GameObject* copy = eng::Instantiate(effect, hit.point, rotation, parent);
    if (!copy) return nullptr;
    // Faces the effect out of the surface; with a zero normal it keeps the rotation of the object
    // that was hit.
    if (!IsZero(hit.normal)) copy->transform().SetForward(hit.normal);
    eng::Destroy(copy, kEffectLifetime);
    return copy;
}

void AS_Bullet::DrawTrace(eng::Vector3 from, eng::Vector3 to, float length, eng::Vector3 direction) {
    eng::GameObject* trace = eng::Instantiate(lineRenderer, from, eng::math::Identity());
    if (!trace) return;
    trace->SetName(std::string(LaserPrefix) + eng::ToString(length) + LaserDirection + eng::ToString(direction));
    if (auto* line = trace->GetComponentInChildren<eng::LineRenderer>(true)) {
        // Both points are world positions while the copy itself sits at the start of the stretch,
        // so local space would shift the line.
        line->useWorldSpace = true;
        line->positions = {from, to};
    }
    eng::Destroy(trace, kTraceLifetime);
}

void AS_Bullet::RunningDetectTarget() {
    if (eng::GameObject* camObject = action.Get())
        if (auto* cam = camObject->GetComponent<eng::Camera>())
            if (cam->enabled())
                if (eng::AudioSource* src = audiosource.Get()) src->SetEnabled(true);

    const eng::Transform& t = transform();
    // The 40 m default reaches past the 25 m flown per frame at 1500 m/s and 60 frames a second,
    // so a target is usually seen before a stretch test reaches it. Only the nearest collider
    // counts: one with an ignored tag hides whatever stands behind it.
    eng::Physics::Raycast(t.position(), t.forward(), hitcam, RunningRaylength, eng::kDefaultRaycastLayers);
    if (!hitcam.collider) return;
    eng::GameObject& ahead = hitcam.collider->gameObject();
    if (!tagCheck(ahead.tag()) || ahead.tag() == gameObject().tag()) return;
    // Detection leaves hittedList untouched, so the same collider can still be delivered later,
    // and the preset may be told of it on several frames.
    detected = true;
    if (AS_BulletHiter* receiver = ahead.GetComponent<AS_BulletHiter>())
        if (AS_ActionPreset* preset = actionPreset.Get()) preset->TargetDetected(this, receiver, hitcam.point);
}

#pragma once
// Gun: one sniper rifle of the player, a child of the player object. The weapon holder (GunHanddle)
// activates one rifle at a time and forwards fire and zoom to it.
//
// Firing cycle (gunState):
//   0 ready          a shot goes to 1 (bolt action) or stays 0 (SemiAuto); an empty chamber starts
//                    the bolt (2) while the magazine holds cartridges, else the reload (3)
//   1 cooling down   CooldownTime after the shot, back to 0
//   2 bolt           the case is ejected at BoltTime of the bolt clip; past 0.9 of it the chamber
//                    holds the next cartridge (taken from the magazine when the bolt started)
//   3 reload wanted  the reload clip starts when the rifle has one and AmmoPack >= 1; otherwise the
//                    rifle stays here and cannot fire
//   4 reloading      past 0.9 of the reload clip the magazine is full again (InfinityAmmo spends no
//                    AmmoPack)
// The magazine's last cartridge starts the reload at once: with ClipSize 30 a magazine fires 30
// shots, then the reload refills it and the bolt chambers the first of the new one.
//
// A shot casts the aim ray from the view camera's centre and spawns the ordinary bullet (Bullets1)
// at the camera, which the bullet's own code flies to the aimed point (hit1). The shot that will
// complete the mission and hits a target's head (or the body of a target not hit before) spawns the
// cinematic bullet (Bullets2) at the muzzle instead and freezes the target. Every other shot uses
// the ordinary bullet.
//
// Zoom: `Zooming` (shared by all rifles) raises the scope; the view camera's field of view moves a
// tenth of the way per frame to the current entry of ZoomFOVLists (or back to fovTemp when the
// scope is down). The overlay draws the scope picture or the crosshair. The rifle sways with the
// view in the fixed step. Its sounds follow slow motion down to half pitch.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Runtime.h"

class FPSController;

class Gun : public eng::Behaviour {
    ENG_COMPONENT(Gun)
public:
    // -- configuration --
    eng::Ref<eng::Transform> BulletTransform;  ///< muzzle point; spawn point of the cinematic bullet
    eng::Prefab Bullets1;                      ///< ordinary bullet
    eng::Prefab Bullets2;                      ///< cinematic bullet carrying the kill camera
    eng::Ref<eng::GameObject> muzzleFlash;     ///< shown when a cinematic bullet is fired
    float LifeTimeBullet = 5.0f;               ///< s until a spawned bullet is removed
    eng::Prefab Shell;                         ///< ejected cartridge case
    eng::Ref<eng::Transform> ShellSpawn;       ///< where the case appears
    eng::Ref<eng::Camera> NormalCamera;        ///< view camera whose field of view the zoom drives
    float FireRate = 0.2f;                     ///< minimum s between two shots
    float KickPower = 10.0f;                   ///< upward view kick of a shot, degrees
    std::vector<float> ZoomFOVLists;           ///< field of view of each zoom step
    float CooldownTime = 0.8f;                 ///< s after a shot before the bolt is worked
    float BoltTime = 0.35f;                    ///< fraction of the bolt clip at which the case flies
    eng::Asset<eng::Texture> CrosshairImg;     ///< drawn when not zoomed
    eng::Asset<eng::Texture> CrosshairZoom;    ///< scope picture drawn when zoomed
    bool HideGunWhileZooming = true;           ///< weapon camera off while zoomed
    eng::Asset<eng::AudioClip> SoundGunFire;
    eng::Asset<eng::AudioClip> SoundBoltStart;
    eng::Asset<eng::AudioClip> SoundBoltEnd;
    eng::Asset<eng::AudioClip> SoundReloadStart;
    eng::Asset<eng::AudioClip> SoundReloadEnd;
    float MouseSensitive = 1.0f;               ///< look sensitivity multiplier, scope down
    float MouseSensitiveZoom = 0.5f;           ///< look sensitivity multiplier, scope up (recomputed)
    bool SemiAuto = false;                     ///< no bolt cycle: the chamber refills at once
    bool InfinityAmmo = true;                  ///< a reload spends no AmmoPack
    int BulletNum = 1;                         ///< bullets per shot
    int Spread = 0;                            ///< deviation per bullet, thousandths of the forward
    int ClipSize = 30;                         ///< magazine capacity
    int AmmoPackMax = 90;                      ///< configured cap of spare cartridges (unused)
    std::string IdlePose = "Idle";
    std::string ShootPose = "Shoot";
    std::string ReloadPose = "Reload";
    std::string BoltPose = "Bolt";

    // -- state --
    bool Active = true;          ///< this rifle is the selected one
    int AmmoIn = 1;              ///< cartridges in the chamber (0 or 1)
    int Clip = 30;               ///< cartridges in the magazine
    int AmmoPack = 90;           ///< spare cartridges
    int gunState = 0;            ///< firing cycle state, see above
    int IndexZoom = 0;           ///< current zoom step
    float timefire = 0.0f;       ///< game time of the last shot
    float cooldowntime = 0.0f;   ///< game time of the last shot (cool-down start)
    bool boltout = false;        ///< the case of this bolt cycle has been ejected
    float fovTemp = 0.0f;        ///< unzoomed field of view
    float scopeSize = 0.0f;      ///< side of the scope picture, pixels
    eng::Quaternion rotationTemp{1, 0, 0, 0};  ///< local rest rotation
    eng::Vector3 positionTemp{0, 0, 0};        ///< local rest position
    eng::Prefab Bullets;         ///< template of the next shot
    eng::Ref<eng::GameObject> bullet;          ///< the bullet spawned last
    /// The last aim ray (no collider and the zero point after a miss). Its point stays valid; its
    /// collider and transform pointers only during the frame of the shot.
    eng::RaycastHit hit1;
    eng::Ref<eng::AudioSource> audiosource;    ///< the rifle's own source
    eng::Ref<eng::AudioSource> audioGO;        ///< the source of the object "BG", if any
    eng::Ref<eng::Camera> additionalcamera;    ///< the camera of the object "EventCamera", if any
    eng::Ref<FPSController> FPSmotor;          ///< the view controller below the player's root

    // -- shared by all rifles --
    static bool Zooming;            ///< the scope is up
    static bool enemyDeathConform;  ///< a mission-completing shot froze its target

    /// Decides whether a mission-completing hit on a target's body (a collider tagged "Enemy") gets
    /// the cinematic bullet: true when the target, found through the hit object's root, has not
    /// been hit before. The target hit handling installs it; until then the body's "totalHit" is
    /// read by name from the root's Hit_Body, and a root without one gets the ordinary bullet.
    static std::function<bool(eng::GameObject& root)>& CinematicBodyHitHook();

    void Describe(eng::Schema& s) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnGUI() override;

    // -- operations --
    void Shoot();
    /// Raises or lowers the scope; the mission objective shows exactly while it is down.
    void Zoom();
    /// One zoom step up (plus >= 1) or down, bounded by ZoomFOVLists; only while Active.
    void ZoomDelta(int plus);
    /// Starts a reload when ready.
    void Reload();
    /// Selects or deselects this rifle: shown or hidden, scope down, zoom step 0, lowered below its
    /// rest pose (the sway raises it back), the view camera's field of view back to fovTemp.
    void SetActive(bool active);
    /// The rifle's source volume from the saved "sound".
    void Vol();

    /// The rifle's clip player, or null.
    eng::Animation* Anim() const;
    /// True when the shot about to be fired completes the mission (remaining kills 0 or 1).
    static bool ShotCompletesMission();

private:
    bool mRestTaken = false;
    void TakeRestPose();
    void ChooseBullet();
    void FreezeTarget(eng::GameObject& root);
    void SpawnBullets();
    void EjectCase();
    void PlayOwn(const eng::Asset<eng::AudioClip>& clip);
    void StepCycle();
    void StepZoomView();
    float ClipProgress(const std::string& clip) const;
};

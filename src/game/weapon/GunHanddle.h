#pragma once
// GunHanddle: the weapon holder, one on the player object. It owns the rifles below the player,
// activates the one the player picked in the armory (the saved "lastId") and forwards fire, zoom
// and reload commands to the current rifle. The index of a rifle in `Guns` is its weapon index in
// the armory's catalogue.
//
// A saved index outside the rifle list leaves every rifle inactive and CurrentGun null; every
// command then does nothing.
#include <vector>

#include "engine/runtime/Runtime.h"

namespace eng {
class Camera;
}
class Gun;

class GunHanddle : public eng::Behaviour {
    ENG_COMPONENT(GunHanddle)
public:
    eng::Ref<eng::Camera> FPScamera;   ///< the player's view camera
    std::vector<eng::Ref<Gun>> Guns;   ///< the rifles; every Gun below the player when empty at start
    int GunIndex = 0;                  ///< index of the current rifle in Guns
    eng::Ref<Gun> CurrentGun;          ///< the current rifle; null until a valid switch

    static eng::Ref<GunHanddle> Static;  ///< the instance, set when it is created
    static int gunnumber;                ///< weapon index read from "lastId" at start; 5 before that

    void Describe(eng::Schema& s) override;
    void Awake() override;
    void Start() override;

    /// Makes rifle `index` current. Nothing happens while the view camera is disabled. Every rifle
    /// is deactivated first; an index outside Guns leaves them all inactive.
    void SwitchGun(int index);
    /// Switches to the next rifle, wrapping to the first.
    void SwitchGun();
    void Shoot();
    void Zoom();
    /// Starts a reload of the current rifle when it is ready to fire.
    void Reload();
    /// Steps the current rifle's zoom by `delta` (up for 1 or more, down otherwise).
    void ZoomAdjust(int delta);
    /// Sets the breath target of the current rifle's view controller.
    void HoldBreath(int noiseMult);
    /// Does nothing.
    void Hide(eng::GameObject* go, bool show) {}

    /// The current rifle, or null.
    Gun* Current() const;

private:
    void SwitchGunBinding(eng::Json index);
};

#pragma once
// The ears of the scene, usually on the camera object. The mixer hears through the first enabled
// listener in scene order (current scene, then persistent objects); further enabled listeners are
// ignored. With no enabled listener nothing is heard, yet sources keep playing and end on time.
#include "engine/runtime/Component.h"

namespace eng {

class AudioListener final : public Behaviour {
    ENG_COMPONENT(AudioListener)
public:
    /// Master volume 0..1 for the whole game. 0 mutes without stopping anything; it is a process
    /// value, so it survives scene loads.
    static float volume;

    ~AudioListener() override;
    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The listener in use: the first enabled and active one in scene order, or null. Kept in a
    /// list of the enabled listeners, so asking costs nothing with one listener.
    static AudioListener* Active();
};

}  // namespace eng

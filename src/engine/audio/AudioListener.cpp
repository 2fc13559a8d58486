/*
 * Keeps a process-wide list of the enabled listeners and picks from it the one that is heard.
 * OnEnable adds to the list, while OnDisable and the destructor take out, so it holds no dead
 * pointers. Active() narrows the list to the current engine's objects and lets the engine choose
 * the first in scene order.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Statics.h"

namespace eng {

ENG_REGISTER(AudioListener);

float AudioListener::volume = 1.0f;
ENG_STATIC_RESET([] { AudioListener::volume = 1.0f; });

void AudioListener::Describe(Schema& s) { s.Static("volume", volume); }

namespace {
std::vector<AudioListener*>& Enabled() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}
void Forget(AudioListener* l) {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), l), v.end());
}
}  // namespace

AudioListener::~AudioListener() { Forget(this); }
void AudioListener::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}
void AudioListener::OnDisable() { Forget(this); }

AudioListener* AudioListener::Active() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    std::vector<GameObject*> objects;
    // The list spans the process, so listeners of another engine are dropped before scene order is
    // asked for.
    for (AudioListener* l : Enabled())
        if (l->isActiveAndEnabled() && engine->Owns(&l->gameObject())) objects.push_back(&l->gameObject());
    GameObject* first = engine->FirstInSceneOrder(objects);
    if (!first) return nullptr;
    // Two enabled listeners on one object: the first of its components.
    for (AudioListener* l : first->GetComponents<AudioListener>())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace eng

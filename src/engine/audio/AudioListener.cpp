#include "engine/audio/AudioListener.h"

#include "engine/runtime/Engine.h"
#include "engine/runtime/Statics.h"

namespace eng {

ENG_REGISTER(AudioListener);

float AudioListener::volume = 1.0f;
ENG_STATIC_RESET([] { AudioListener::volume = 1.0f; });

void AudioListener::Describe(Schema& s) { s.Static("volume", volume); }

AudioListener* AudioListener::Active() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    AudioListener* found = nullptr;
    engine->ForEachActive([&](GameObject* g) {
        for (AudioListener* l : g->GetComponents<AudioListener>())
            if (l->isActiveAndEnabled()) {
                found = l;
                return false;
            }
        return true;
    });
    return found;
}

}  // namespace eng

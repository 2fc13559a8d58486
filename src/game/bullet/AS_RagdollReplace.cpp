/*
 * Resolves an unset LootAtObject once, at Start; a configured one is kept.
 */
#include "game/bullet/AS_RagdollReplace.h"

ENG_REGISTER(AS_RagdollReplace);

void AS_RagdollReplace::Describe(eng::Schema& s) { s.Field("LootAtObject", LootAtObject); }

void AS_RagdollReplace::Start() {
    if (!LootAtObject) LootAtObject = gameObject().root();
}

// Sound clips load through the asset system: a field of type Asset<AudioClip> reads a WAV path
// relative to the assets folder.
#include "engine/audio/AudioClip.h"
#include "engine/runtime/Assets.h"

namespace eng {
namespace {

[[maybe_unused]] const bool kClipLoaderRegistered = [] {
    AssetLoader<AudioClip>::Get() = [](const std::string& path) { return LoadWav(AssetPath(path)); };
    return true;
}();

}  // namespace
}  // namespace eng

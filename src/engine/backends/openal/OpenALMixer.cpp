/*
 * Plays voices on an OpenAL device while keeping its own timeline for each, and the timeline, not
 * the device, decides when a voice ends. Play finds or uploads the clip's buffer, takes a source
 * from a capped pool and stores the voice; without a source the voice runs on unheard. Update
 * retires finished voices, lets their sources drain, returns those sources to the pool and then
 * frees unused buffers. Shared state sits in Impl, whose helpers, apart from Bind, expect the
 * context to be current already.
 */
#include "engine/backends/openal/OpenALMixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#if !defined(__EMSCRIPTEN__)
// The browser's OpenAL (emscripten's, over Web Audio) has neither the extension header nor a
// system sound layer below it: it takes 16-bit buffers, and there is no probe to quieten.
#include <AL/alext.h>
#include <dlfcn.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "engine/runtime/Log.h"

namespace eng {
namespace {

// Buffer cache key: the clip, and whether this is its mono mix-down.
using BufferKey = std::pair<std::uint64_t, bool>;

// The two scales differ because the 16-bit range is lopsided: -1 gives -32768 and 1 gives 32767.
// The cast cuts toward zero, so 0.5 (16383.5) becomes 16383.
std::int16_t FloatToInt16(float s) {
    const float c = std::clamp(s, -1.0f, 1.0f);
    return std::int16_t(c < 0.0f ? c * 32768.0f : c * 32767.0f);
}

// Listener forward is +z here but -z in OpenAL, so positions and directions are mirrored on the
// way in. Flipping only some of them would swap sides or front and back.
ALfloat FlipZ(float z) { return -z; }

}  // namespace

struct OpenALMixer::Impl {
    // The weak pointer lets a clip die while its buffer is cached. The user count covers sources
    // that hold the buffer, including those still draining.
    struct BufferEntry {
        std::weak_ptr<AudioClip> clip;
        ALuint buffer = 0;  // 0: the data was refused; voices of this clip are silent
        int users = 0;
    };
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        VoiceParams params;
        audio::VoiceTimeline timeline;
        ALuint source = 0;
        BufferKey key;
    };
    // A source whose voice has ended by arithmetic but which the device may still be sounding. It
    // keeps the buffer key because the voice that held it is gone.
    struct Draining {
        ALuint source = 0;
        BufferKey key;
        double grace = 0.0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool float32 = false;
    std::map<BufferKey, BufferEntry> buffers;
    std::vector<ALuint> sources;  // every source allocated
    std::vector<ALuint> freeSources;
    std::deque<Draining> draining;  // oldest first
    std::map<VoiceId, Voice> voices;
    VoiceId nextId = 1;
    bool listenerPresent = false;
    float master = 1.0f;
    bool warnedPool = false;
    bool warnedAl = false;

    // OpenAL calls act on the process-wide current context, so another mixer may have replaced
    // this one since the last call.
    void Bind() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // Reading the error also clears it, even when nothing is logged. After the first warning this
    // mixer stays quiet, so a fault repeated at each update cannot flood the log.
    void CheckAl(const char* what) {
        const ALenum err = alGetError();
        if (err == AL_NO_ERROR || warnedAl) return;
        warnedAl = true;
        Debug::LogWarning(std::string("audio: OpenAL error ") + std::to_string(err) + " while " + what);
    }

    // Returns the cached buffer or uploads one, and hands the key back for later release. A
    // refused upload is cached as 0 too, so replaying that clip neither retries nor warns again
    // while the entry lives.
    ALuint Buffer(const std::shared_ptr<AudioClip>& clip, bool mono, BufferKey& key) {
        key = {clip->Id(), mono};
        auto it = buffers.find(key);
        if (it != buffers.end()) return it->second.buffer;
        BufferEntry& entry = buffers[key];
        entry.clip = clip;
        entry.buffer = Upload(*clip, mono);
        return entry.buffer;
    }

    ALuint Upload(const AudioClip& clip, bool mono) {
        const bool isFloat = clip.Format() == ESampleFormat::Float32;
        const bool mixDown = mono && clip.Channels() == 2;
        const int channels = mixDown ? 1 : clip.Channels();
        const std::size_t count = clip.FrameCount() * std::size_t(channels);
        // Sample i of the data handed to the device, as a float in [-1, 1].
        auto sample = [&](std::size_t i) -> float {
            auto at = [&](std::size_t j) {
                return isFloat ? clip.FloatSamples()[j] : float(clip.Int16Samples()[j]) / 32768.0f;
            };
            // Averaging left and right keeps the mix within range. Stereo data is interleaved, so
            // output sample 1 reads inputs 2 and 3.
            return mixDown ? 0.5f * (at(2 * i) + at(2 * i + 1)) : at(i);
        };
        std::vector<std::int16_t> pcm;
        std::vector<float> flt;
        // Floats go up as floats only if the device takes them. Untouched 16-bit data is copied
        // bit for bit; what remains, mixed-down 16-bit or unsupported float, is converted.
        if (isFloat && float32) {
            flt.resize(count);
            for (std::size_t i = 0; i < count; ++i) flt[i] = sample(i);
        } else if (!isFloat && !mixDown) {
            pcm.assign(clip.Int16Samples().begin(), clip.Int16Samples().end());
        } else {
            pcm.resize(count);
            for (std::size_t i = 0; i < count; ++i) pcm[i] = FloatToInt16(sample(i));
        }
        const bool useFloat = !flt.empty();
        const void* data = useFloat ? static_cast<const void*>(flt.data()) : static_cast<const void*>(pcm.data());
        const std::size_t bytes = useFloat ? flt.size() * sizeof(float) : pcm.size() * sizeof(std::int16_t);
#if defined(__EMSCRIPTEN__)
        const ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
#else
        const ALenum format = useFloat ? (channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32)
                                       : (channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
#endif
        // The size is passed as a signed int below, so anything above INT_MAX would not survive
        // the cast.
        if (bytes == 0 || bytes > std::size_t(INT_MAX)) {
            Debug::LogWarning("audio: clip '" + clip.Name() + "' is too large for the device, it is silent");
            return 0;
        }
        // Drops any older error, so that the check after alGenBuffers sees only its own result.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            Debug::LogWarning("audio: cannot create a buffer for clip '" + clip.Name() + "', it is silent");
            return 0;
        }
        alBufferData(buffer, format, data, ALsizei(bytes), ALsizei(clip.SampleRate()));
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            alGetError();
            Debug::LogWarning("audio: the device refused the data of clip '" + clip.Name() + "', it is silent");
            return 0;
        }
        return buffer;
    }

    // Detaching the buffer matters because OpenAL refuses to delete one that is still attached to
    // a source. Lowering the user count is what later allows PurgeBuffers to drop it.
    void ReleaseSource(ALuint source, const BufferKey& key) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        auto it = buffers.find(key);
        if (it != buffers.end()) --it->second.users;
        freeSources.push_back(source);
    }

    // Prefers a free source, then a new one up to the cap, then the oldest draining tail. Sources
    // of voices still playing are not taken; if nothing is left the result is 0.
    ALuint AcquireSource() {
        if (!freeSources.empty()) {
            const ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        if (int(sources.size()) < kMaxSources) {
            alGetError();
            ALuint s = 0;
            alGenSources(1, &s);
            if (alGetError() == AL_NO_ERROR) {
                sources.push_back(s);
                return s;
            }
        }
        // Out of sources: cut the oldest tail that is still draining.
        if (!draining.empty()) {
            // Copied because pop_front destroys the entry. ReleaseSource then pushes this source
            // onto the free list, so back() is the one just cut.
            const Draining d = draining.front();
            draining.pop_front();
            ReleaseSource(d.source, d.key);
            const ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        if (!warnedPool) {
            warnedPool = true;
            Debug::LogWarning("audio: all " + std::to_string(sources.size()) +
                              " sources are busy; voices beyond them are silent");
        }
        return 0;
    }

    void ApplyPosition(const Voice& v) {
        const glm::vec3& p = v.params.position;
        alSource3f(v.source, AL_POSITION, p.x, p.y, FlipZ(p.z));
    }

    void ApplyListenerGain() { alListenerf(AL_GAIN, listenerPresent ? master : 0.0f); }

    // Both conditions are needed: a live clip may be played again, and a draining source may still
    // use the buffer of a dead one.
    void PurgeBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.users <= 0 && it->second.clip.expired()) {
                if (it->second.buffer != 0) alDeleteBuffers(1, &it->second.buffer);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

namespace {

#if !defined(__EMSCRIPTEN__)
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

/// Without a sound card the audio library and the system sound layer under it each print several
/// lines of their own to stderr while the device is tried; the mixer's caller reports the outcome
/// in one line instead. The sound layer is reached through the dynamic loader, as the audio
/// library itself reaches it, so the program does not link it.
void QuietenDeviceProbe() {
#if !defined(__EMSCRIPTEN__)
    // The final 0 means do not overwrite, so a log level already set in the environment is kept.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL))
        if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
#endif
}

}  // namespace

// Opens the device, then a context on it, and undoes these in reverse order on failure. The reason
// goes to whyNot when given, and the caller receives null.
std::unique_ptr<OpenALMixer> OpenALMixer::Create(const char* deviceName, std::string* whyNot) {
    QuietenDeviceProbe();
    auto fail = [&](const std::string& why) -> std::unique_ptr<OpenALMixer> {
        if (whyNot) *whyNot = why;
        return nullptr;
    };
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device)
        return fail(deviceName ? "cannot open the device '" + std::string(deviceName) + "'" : "cannot open the default device");
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return fail("cannot create an audio context");
    }
    auto impl = std::make_unique<Impl>();
    impl->device = device;
    impl->context = context;
#if !defined(__EMSCRIPTEN__)
    // Extension queries need a current context, hence after alcMakeContextCurrent. Without the
    // extension, float clips are converted to 16 bits.
    impl->float32 = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
#endif
    // With rolloff 1 the gain is min / (min + (distance - min)), distance being clamped to the min
    // and max range. For min 2 and distance 8 that is 2 / 8 = 0.25.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    std::unique_ptr<OpenALMixer> mixer(new OpenALMixer(std::move(impl)));
    // No listener until one is set: silent.
    mixer->SetListener(false, glm::vec3(0.0f), glm::quat(glm::vec3(0.0f)));
    alGetError();
    return mixer;
}

OpenALMixer::OpenALMixer(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

// Teardown follows dependency: sources let go of their buffers and are deleted, then buffers,
// context and device. The sources list includes free, playing and draining ones, so one loop
// reaches them.
OpenALMixer::~OpenALMixer() {
    Impl& m = *mImpl;
    m.Bind();
    for (ALuint s : m.sources) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!m.sources.empty()) alDeleteSources(ALsizei(m.sources.size()), m.sources.data());
    for (auto& [key, entry] : m.buffers)
        if (entry.buffer != 0) alDeleteBuffers(1, &entry.buffer);
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
}

VoiceId OpenALMixer::Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params) {
    if (!clip) return kNoVoice;
    Impl& m = *mImpl;
    const VoiceId id = m.nextId++;
    VoiceParams p = params;
    p.volume = audio::SanitizeVolume(p.volume);
    p.pitch = audio::ClampPitch(p.pitch);
    audio::SanitizeDistances(p.minDistance, p.maxDistance);
    audio::VoiceTimeline timeline(clip->Length(), p.pitch, p.loop);
    // A clip with nothing to play uses no source and is not stored, but still yields a valid id.
    if (timeline.Finished()) return id;

    m.Bind();
    Impl::Voice v{clip, p, timeline, 0, {}};
    // OpenAL positions only mono buffers, so a spatial stereo clip needs its mix-down. The same
    // clip played flat uses a separate stereo buffer.
    const ALuint buffer = m.Buffer(clip, p.spatial && clip->Channels() == 2, v.key);
    // A clip without a usable buffer does not use up a source from the pool.
    if (buffer != 0) v.source = m.AcquireSource();
    if (v.source != 0) {
        // Balanced by the decrement in ReleaseSource, whether the voice is stopped or drains.
        ++m.buffers[v.key].users;
        const ALuint s = v.source;
        // Pooled sources keep the settings of their previous voice, so both branches below set
        // relative mode, position and rolloff afresh.
        alSourcei(s, AL_BUFFER, ALint(buffer));
        alSourcef(s, AL_GAIN, p.volume);
        alSourcef(s, AL_MIN_GAIN, 0.0f);
        // The cap applies after distance fading: a source gain of 2 faded by 0.25 plays at 0.5,
        // but unfaded it is held at 1.
        alSourcef(s, AL_MAX_GAIN, 1.0f);
        alSourcef(s, AL_PITCH, p.pitch);
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (p.spatial) {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(s, AL_REFERENCE_DISTANCE, p.minDistance);
            alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
            alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
            m.ApplyPosition(v);
        } else {
            // Head-relative at the listener: no panning, no distance fade.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        }
        alSourcePlay(s);
        m.CheckAl("starting a voice");
    }
    // Stored even with source 0, so an unheard voice still reports as playing and ends on time.
    m.voices.emplace(id, std::move(v));
    return id;
}

// Silences the source at once, with no draining. A voice that Update has already retired is not
// found, so its tail plays on.
void OpenALMixer::Stop(VoiceId voice) {
    Impl& m = *mImpl;
    auto it = m.voices.find(voice);
    if (it == m.voices.end()) return;
    m.Bind();
    if (it->second.source != 0) m.ReleaseSource(it->second.source, it->second.key);
    m.voices.erase(it);
}

void OpenALMixer::SetVolume(VoiceId voice, float volume) {
    Impl& m = *mImpl;
    auto it = m.voices.find(voice);
    if (it == m.voices.end()) return;
    it->second.params.volume = audio::SanitizeVolume(volume);
    if (it->second.source == 0) return;
    m.Bind();
    alSourcef(it->second.source, AL_GAIN, it->second.params.volume);
}

void OpenALMixer::SetPitch(VoiceId voice, float pitch) {
    Impl& m = *mImpl;
    auto it = m.voices.find(voice);
    if (it == m.voices.end()) return;
    it->second.params.pitch = audio::ClampPitch(pitch);
    // The timeline needs the same clamped pitch as the source, or the voice would be retired too
    // early or too late.
    it->second.timeline.SetPitch(it->second.params.pitch);
    if (it->second.source == 0) return;
    m.Bind();
    alSourcef(it->second.source, AL_PITCH, it->second.params.pitch);
}

void OpenALMixer::SetPosition(VoiceId voice, const glm::vec3& position) {
    Impl& m = *mImpl;
    auto it = m.voices.find(voice);
    if (it == m.voices.end()) return;
    it->second.params.position = position;
    // A flat voice must stay at the listener's origin, so its new position is only remembered.
    if (it->second.source == 0 || !it->second.params.spatial) return;
    m.Bind();
    m.ApplyPosition(it->second);
}

bool OpenALMixer::IsPlaying(VoiceId voice) const { return mImpl->voices.count(voice) != 0; }

void OpenALMixer::SetListener(bool present, const glm::vec3& position, const glm::quat& rotation) {
    Impl& m = *mImpl;
    m.Bind();
    m.listenerPresent = present;
    m.ApplyListenerGain();
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    // OpenAL expects the forward vector followed by up. With no rotation, forward (0, 0, 1) is
    // sent as (0, 0, -1) and up stays (0, 1, 0).
    const ALfloat orientation[6] = {forward.x, forward.y, FlipZ(forward.z), up.x, up.y, FlipZ(up.z)};
    alListener3f(AL_POSITION, position.x, position.y, FlipZ(position.z));
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALMixer::SetMasterVolume(float volume) {
    Impl& m = *mImpl;
    m.master = std::min(1.0f, audio::SanitizeVolume(volume));
    m.Bind();
    m.ApplyListenerGain();
}

float OpenALMixer::MasterVolume() const { return mImpl->master; }

// A step of zero or less moves no timeline and uses no grace, yet stopped sources are still
// collected and buffers purged.
void OpenALMixer::Update(double realDt) {
    Impl& m = *mImpl;
    m.Bind();
    if (realDt > 0.0) {
        for (auto it = m.voices.begin(); it != m.voices.end();) {
            if (it->second.timeline.Advance(realDt)) {
                ++it;
                continue;
            }
            // The device can lag behind the arithmetic, so the source is handed over to finish
            // rather than cut. Its buffer stays counted as used until release.
            if (it->second.source != 0) m.draining.push_back({it->second.source, it->second.key, kDrainGrace});
            it = m.voices.erase(it);
        }
    }
    for (auto it = m.draining.begin(); it != m.draining.end();) {
        if (realDt > 0.0) it->grace -= realDt;
        ALint state = AL_STOPPED;
        alGetSourcei(it->source, AL_SOURCE_STATE, &state);
        // Freed once the device has stopped or the grace is spent, whichever comes first. Voices
        // retired just above lose this step's time too, so a step as long as kDrainGrace releases
        // them immediately.
        if (state == AL_PLAYING && it->grace > 0.0) {
            ++it;
            continue;
        }
        m.ReleaseSource(it->source, it->key);
        it = m.draining.erase(it);
    }
    // Runs after the releases so that buffers whose last source was just returned can go in the
    // same call.
    m.PurgeBuffers();
    m.CheckAl("updating voices");
}

std::string OpenALMixer::DeviceName() const {
    const ALCchar* name = alcGetString(mImpl->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

// Zero means either an unknown voice or one that is playing without a source.
unsigned OpenALMixer::SourceOf(VoiceId voice) const {
    auto it = mImpl->voices.find(voice);
    return it == mImpl->voices.end() ? 0u : it->second.source;
}

int OpenALMixer::SourceCount() const { return int(mImpl->sources.size()); }

// Draining sources count as busy: with 5 allocated and 2 free the answer is 3, though fewer voices
// may be playing.
int OpenALMixer::BusySourceCount() const { return int(mImpl->sources.size() - mImpl->freeSources.size()); }

// Includes entries for clips whose upload was refused.
int OpenALMixer::BufferCount() const { return int(mImpl->buffers.size()); }

void OpenALMixer::MakeCurrent() const { mImpl->Bind(); }

}  // namespace eng

/*
 * Mixes voices in memory through OpenAL Soft's loopback device, limits the result, and either
 * hands it on in step with the run clock or streams it to a sound device. With a sound device
 * there are two contexts: the mix's, with a source for each sounding voice, and the device's, with
 * one streaming source. OpenAL acts on the current context, so code must select the right one
 * before touching sources or buffers. Sync sets what voices sound like, Advance renders with those
 * settings, and Release gives the source back. Clip samples sit in a cache of buffers counted by
 * the voices using them.
 */
#include "engine/audio/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/biquad.h"
#include "engine/audio/master_limiter.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kBlockFrames = 1024;      // loopback renders in blocks of this many frames
constexpr int kStreamBlockFrames = 512; // the sound device is fed blocks of this many frames
constexpr int kMaxStreamBuffers = 64;   // at most this many queued (about 0.7 s at 48 kHz)
// How far ahead of the sound card the stream is kept: two and a half frames of the game (a late
// frame must not let it run dry), at least 40 ms and at most a quarter of a second.
constexpr double kStreamAheadFrames = 2.5, kStreamAheadMin = 0.04, kStreamAheadMax = 0.25;
constexpr int kMaxVoices = 64;          // never more OpenAL sources than this at once
constexpr size_t kFilteredKept = 48;    // unused filtered buffers kept for reuse

// One clip's samples as an OpenAL buffer, as authored or with a filter baked in.
struct BufferEntry {
  // Weak, so the cache does not keep a clip alive; once it expires, an idle entry can be purged.
  std::weak_ptr<const AudioClip> clip;
  const AudioClip* raw = nullptr;
  FilterSettings filter;
  ALuint buffer = 0;
  // Number of voices holding this entry's index. Purge may delete the buffer only when it is zero.
  int users = 0;
  uint64_t lastUse = 0;
  size_t bytes = 0;  // sample data handed to OpenAL
};

// What one of our voices has on its OpenAL source.
struct AlVoice {
  ALuint source = 0;
  int buffer = -1;  // index into the buffer cache
  const AudioClip* clip = nullptr;
  FilterSettings filter;
  uint32_t serial = 0;
  bool bound = false;   // started since the source was taken
  bool paused = false;  // held by us; resume with play
  bool loop = false;
  float gain = -1, pitch = -1;
  Vector3 position{1e9f, 0, 0};
  int direct = -1;
};

// Without a cut-off, Q and `periodic` change nothing audible, yet they would make two settings
// compare unequal. Collapsing them to the defaults lets a looping and a non-looping voice share
// the unfiltered buffer, and avoids a needless rebind in Sync.
FilterSettings Canonical(FilterSettings f) { return f.any() ? f : FilterSettings{}; }

}  // namespace

// Owns both devices, both contexts and everything made in them. The opening functions can drop a
// half-built Impl at any step, so the destructor checks what exists before it frees it.
struct OpenALOutput::Impl {
  // The mix: OpenAL Soft's loopback device, whatever the output.
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  std::unique_ptr<MasterLimiter> limiter;
  // The sound device output: the system's device, with one source the mix is streamed through.
  ALCdevice* playDevice = nullptr;
  ALCcontext* playContext = nullptr;
  ALuint stream = 0;
  // streamBuffers lists every buffer made for the stream, for deletion at the end; streamFree
  // holds those not queued at the moment.
  std::vector<ALuint> streamBuffers, streamFree;
  bool playFloat = false;
  bool floatFormat = false;
  bool directChannels = false;
  bool disconnect = false;
  int sourcesMade = 0;
  // Counts buffer lookups rather than time; a larger lastUse means more recently used.
  uint64_t useClock = 0;
  // Indexed by the mixer's voice number, so it can contain entries without a source.
  std::vector<AlVoice> voices;
  std::vector<ALuint> freeSources;
  std::vector<BufferEntry> buffers;
  std::vector<float> scratch;
  std::vector<int16_t> scratch16;

  ~Impl() {
    if (playContext) {
      ALCcontext* previous = alcGetCurrentContext();
      alcMakeContextCurrent(playContext);
      if (stream) {
        alSourceStop(stream);
        alSourcei(stream, AL_BUFFER, 0);
        alDeleteSources(1, &stream);
      }
      if (!streamBuffers.empty()) alDeleteBuffers(static_cast<ALsizei>(streamBuffers.size()), streamBuffers.data());
      alcMakeContextCurrent(previous == playContext ? nullptr : previous);
      alcDestroyContext(playContext);
    }
    if (playDevice) alcCloseDevice(playDevice);
    // Reached when opening stopped before the mix had a context; then there are no sources or
    // buffers to delete.
    if (!context) {
      if (device) alcCloseDevice(device);
      return;
    }
    // Another output may be the current one by now (a new output is opened before the old one
    // goes): leave that one current.
    ALCcontext* previous = alcGetCurrentContext();
    alcMakeContextCurrent(context);
    // Sources are stopped and detached before the buffers go, because OpenAL refuses to delete a
    // buffer still attached to a source. Those in freeSources were already detached by Release.
    for (AlVoice& v : voices)
      if (v.source) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
      }
    if (!freeSources.empty()) alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
    for (BufferEntry& b : buffers) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(previous == context ? nullptr : previous);
    alcDestroyContext(context);
    alcCloseDevice(device);
  }

  // OpenAL calls go to the current context; make it ours if another output took over.
  void Current() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // Leaves the mix's context current on success. It must run before voices are synced, since
  // Buffer and Params depend on the extension flags read here.
  bool Prepare(std::string& error) {
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
      error = "OpenAL could not make a context";
      return false;
    }
    alDistanceModel(AL_NONE);  // distances, panning and Doppler are the mixer's (spatial.h)
    alDopplerFactor(0.0f);
    floatFormat = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    disconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    voices.reserve(256);
    buffers.reserve(128);
    return true;
  }

  // Returns 0 when no source is to be had. Reused sources keep the fixed settings made below, and
  // Sync forces the variable ones when it binds a clip.
  ALuint TakeSource() {
    if (!freeSources.empty()) {
      const ALuint s = freeSources.back();
      freeSources.pop_back();
      return s;
    }
    if (sourcesMade >= kMaxVoices) return 0;
    // Clears any earlier error, so that the check below speaks only for alGenSources.
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    ++sourcesMade;
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(s, AL_MAX_GAIN, 4.0f);  // one-shot volume scales may exceed 1
    return s;
  }

  // Gives up the voice's hold on its buffer, which stays cached for reuse. Setting the index to -1
  // makes a second call harmless to the count.
  void Unuse(AlVoice& v) {
    if (v.buffer >= 0 && v.buffer < static_cast<int>(buffers.size())) --buffers[v.buffer].users;
    v.buffer = -1;
  }

  // The OpenAL buffer for a clip with a filter, made on first use.
  int Buffer(const ClipRef& clip, const FilterSettings& filters) {
    for (size_t i = 0; i < buffers.size(); ++i) {
      BufferEntry& b = buffers[i];
      // A new clip may be allocated at the address of a dead one, so a matching pointer counts
      // only while the weak reference is alive.
      if (b.raw == clip.get() && b.filter == filters && !b.clip.expired()) {
        b.lastUse = ++useClock;
        return static_cast<int>(i);
      }
    }
    // Purging moves entries, so it has to come before the new entry's index is fixed. A caller
    // must record the returned index in its voice and raise `users` before the next lookup that
    // misses.
    Purge();
    const AudioClip& c = *clip;
    const std::vector<float>* data = &c.pcm();
    // Filters work on a copy, because the clip's own samples are shared with its other users. With
    // both cut-offs set, the low-pass runs on the high-passed result.
    if (filters.any()) {
      scratch = c.pcm();
      if (filters.highPassHz > 0)
        FilterInPlace(scratch, c.channels(), Biquad::HighPass(filters.highPassHz, filters.highPassQ, c.frequency()), filters.periodic);
      if (filters.lowPassHz > 0)
        FilterInPlace(scratch, c.channels(), Biquad::LowPass(filters.lowPassHz, filters.lowPassQ, c.frequency()), filters.periodic);
      data = &scratch;
    }
    alGetError();
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    size_t bytes = 0;
    if (floatFormat) {
      const ALenum fmt = c.channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
      bytes = data->size() * sizeof(float);
      alBufferData(buf, fmt, data->data(), static_cast<ALsizei>(bytes), c.frequency());
    } else {
      // Without float support the samples become 16-bit: 0.5 turns into 16384, and anything beyond
      // 1 is clamped to 32767 first so that it cannot wrap.
      scratch16.resize(data->size());
      for (size_t i = 0; i < data->size(); ++i)
        scratch16[i] = static_cast<int16_t>(std::lround(std::clamp((*data)[i], -1.0f, 1.0f) * 32767.0f));
      const ALenum fmt = c.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
      bytes = scratch16.size() * sizeof(int16_t);
      alBufferData(buf, fmt, scratch16.data(), static_cast<ALsizei>(bytes), c.frequency());
    }
    // -1 tells Sync there is no buffer; nothing is added to the cache.
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buf);
      return -1;
    }
    buffers.push_back({clip, clip.get(), filters, buf, 0, ++useClock, bytes});
    return static_cast<int>(buffers.size()) - 1;
  }

  // Drops buffers of clips that are gone and the least recently used idle filtered copies.
  // Indices held by voices stay valid: entries are only removed when no voice uses them, and
  // every voice's index is remapped.
  void Purge() {
    size_t filtered = 0;
    for (const BufferEntry& b : buffers) filtered += b.filter.any() && b.users == 0 ? 1 : 0;
    uint64_t cutoff = 0;
    // With 50 idle filtered entries, 2 are over the limit: the cutoff is the third-oldest lastUse,
    // so the two below it are dropped and 48 remain. lastUse values are unique, so ties do not
    // arise.
    if (filtered > kFilteredKept) {
      std::vector<uint64_t> uses;
      for (const BufferEntry& b : buffers)
        if (b.filter.any() && b.users == 0) uses.push_back(b.lastUse);
      std::nth_element(uses.begin(), uses.begin() + static_cast<long>(filtered - kFilteredKept), uses.end());
      cutoff = uses[filtered - kFilteredKept];
    }
    std::vector<int> remap(buffers.size(), -1);
    size_t w = 0;
    for (size_t r = 0; r < buffers.size(); ++r) {
      BufferEntry& b = buffers[r];
      // An entry in use is kept even if its clip has expired. Idle unfiltered buffers stay for as
      // long as their clip lives.
      const bool drop = b.users == 0 && (b.clip.expired() || (b.filter.any() && b.lastUse < cutoff));
      if (drop) {
        alDeleteBuffers(1, &b.buffer);
        continue;
      }
      remap[r] = static_cast<int>(w);
      if (w != r) buffers[w] = std::move(b);
      ++w;
    }
    buffers.resize(w);
    // Compaction shifted the entries. If voices 0 and 1 hold indices 1 and 2 and entry 0 was
    // dropped, they now hold 0 and 1.
    for (AlVoice& v : voices)
      if (v.buffer >= 0) v.buffer = remap[v.buffer];
  }

  // Writes to the source only what differs from the cached values. `force` is for a fresh bind,
  // when a reused source may still carry another voice's settings that the cache knows nothing
  // about.
  void Params(AlVoice& v, const VoiceMix& mix, bool force) {
    const float gain = std::clamp(mix.gain, 0.0f, 4.0f);
    if (force || gain != v.gain) alSourcef(v.source, AL_GAIN, v.gain = gain);
    // A held voice can have pitch 0; the floor keeps the value positive, and the hold itself is
    // done by pausing in Sync.
    const float pitch = std::clamp(mix.pitch, 0.001f, 8.0f);
    if (force || pitch != v.pitch) alSourcef(v.source, AL_PITCH, v.pitch = pitch);
    // Our frame has z forward; OpenAL's listener looks down -z.
    const Vector3 p{mix.direction.x, mix.direction.y, -mix.direction.z};
    if (force || !(p == v.position)) {
      v.position = p;
      alSource3f(v.source, AL_POSITION, p.x, p.y, p.z);
    }
    // Direct channels skip OpenAL's positioning, so a non-spatial stereo clip keeps its left and
    // right.
    const int direct = mix.spatial ? 0 : 1;
    if (directChannels && (force || direct != v.direct)) alSourcei(v.source, AL_DIRECT_CHANNELS_SOFT, v.direct = direct);
    if (force || mix.loop != v.loop) alSourcei(v.source, AL_LOOPING, (v.loop = mix.loop) ? AL_TRUE : AL_FALSE);
  }
};

OpenALOutput::OpenALOutput(std::unique_ptr<Impl> impl, bool loopback, int frequency, std::string name)
    : impl_(std::move(impl)), loopback_(loopback), frequency_(frequency), deviceName_(std::move(name)) {}

OpenALOutput::~OpenALOutput() = default;

// Builds the part both outputs share: a loopback device rendering float stereo, its context and
// the limiter. On failure it fills `error`, returns null, and the Impl's destructor frees whatever
// was opened.
std::unique_ptr<OpenALOutput::Impl> OpenALOutput::OpenMix(int frequency, std::string& error) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render) {
    error = "OpenAL's loopback functions are missing";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->render = render;
  impl->device = open(nullptr);
  if (!impl->device) {
    error = "OpenAL could not open a loopback device";
    return nullptr;
  }
  if (supported(impl->device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
    error = fmt::format("OpenAL cannot render float stereo at {} Hz", frequency);
    return nullptr;
  }
  // OpenAL's own output limiter is off, leaving peaks to MasterLimiter, and HRTF is off too. The
  // list ends with 0.
  const ALCint attrs[] = {ALC_FREQUENCY,   frequency,     ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_HRTF_SOFT,   ALC_FALSE,
                          ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
  impl->context = alcCreateContext(impl->device, attrs);
  if (!impl->Prepare(error)) return nullptr;
  impl->limiter = std::make_unique<MasterLimiter>(frequency);
  return impl;
}

// Opens the sound device first to learn its rate, then builds the mix at that same rate so that
// blocks can be queued without conversion between the two.
std::unique_ptr<OpenALOutput> OpenALOutput::OpenDevice(const char* deviceName, std::string& error) {
  ALCdevice* play = alcOpenDevice(deviceName);
  if (!play) {
    error = deviceName ? fmt::format("no sound device named '{}'", deviceName) : "no sound device could be opened";
    return nullptr;
  }
  ALCcontext* playContext = alcCreateContext(play, nullptr);
  if (!playContext) {
    alcCloseDevice(play);
    error = "OpenAL could not make a context on the sound device";
    return nullptr;
  }
  // Stays at 44100 if the query writes nothing.
  ALCint freq = 44100;
  alcGetIntegerv(play, ALC_FREQUENCY, 1, &freq);
  const char* name = alcGetString(play, ALC_ALL_DEVICES_SPECIFIER);
  if (!name) name = alcGetString(play, ALC_DEVICE_SPECIFIER);
  const std::string deviceLabel = name ? name : "OpenAL";
  const bool efx = alcIsExtensionPresent(play, "ALC_EXT_EFX") == ALC_TRUE;
  auto impl = OpenMix(freq, error);
  // Until the Impl takes them over below, the device and its context have no owner and must be
  // released by hand, context first.
  if (!impl) {
    alcDestroyContext(playContext);
    alcCloseDevice(play);
    return nullptr;
  }
  impl->playDevice = play;
  impl->playContext = playContext;
  // Replaces the value Prepare read from the loopback device; what can be unplugged is the sound
  // device.
  impl->disconnect = alcIsExtensionPresent(play, "ALC_EXT_disconnect") == ALC_TRUE;
  // One source on the device, playing the mix's stereo blocks as they are (no panning, no
  // distance: the mix already has them).
  alcMakeContextCurrent(playContext);
  alGetError();
  alGenSources(1, &impl->stream);
  if (alGetError() != AL_NO_ERROR) {
    error = "OpenAL could not make the stream's source on the sound device";
    return nullptr;
  }
  alSourcei(impl->stream, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(impl->stream, AL_ROLLOFF_FACTOR, 0.0f);
  if (alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE) alSourcei(impl->stream, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  impl->playFloat = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
  impl->Current();
  std::unique_ptr<OpenALOutput> out(new OpenALOutput(std::move(impl), false, freq, deviceLabel));
  out->efx_ = efx;
  out->block_.resize(static_cast<size_t>(kBlockFrames) * 2);
  return out;
}

std::unique_ptr<OpenALOutput> OpenALOutput::OpenLoopback(int frequency, std::string& error) {
  auto impl = OpenMix(frequency, error);
  if (!impl) return nullptr;
  const bool efx = alcIsExtensionPresent(impl->device, "ALC_EXT_EFX") == ALC_TRUE;
  std::unique_ptr<OpenALOutput> out(new OpenALOutput(std::move(impl), true, frequency, "OpenAL Soft loopback"));
  out->efx_ = efx;
  out->block_.resize(static_cast<size_t>(kBlockFrames) * 2);
  return out;
}

void OpenALOutput::Advance(double seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(seconds > 0) || lost_) return;
  if (!loopback_) {
    TopUpStream(seconds);
    return;
  }
  // The target comes from the whole elapsed time, so rounding does not build up. At 48000 Hz and
  // 144 frames a second, the first call reaches 333 samples and the second 667, rendering 333 and
  // then 334.
  const long long target = std::llround(seconds * frequency_);
  if (target > rendered_) RenderFrames(target - rendered_);
}

// Renders n stereo frames into block_, which has room for kBlockFrames, so n must not exceed that.
// The limiter comes before the sink and the capture, so both receive the limited mix. On return
// the mix's context is current.
void OpenALOutput::RenderBlock(int n) {
  impl_->Current();
  impl_->render(impl_->device, block_.data(), n);
  impl_->limiter->Process(block_.data(), n);
  if (sink_) sink_(block_.data(), n);
  if (capture_) captured_.insert(captured_.end(), block_.begin(), block_.begin() + 2 * n);
  rendered_ += n;
}

void OpenALOutput::RenderFrames(long long frames) {
  // With a sound device the stream's fill level decides how much is rendered; extra frames
  // rendered here would be missing from what is heard.
  if (!loopback_) return;
  while (frames > 0) {
    // A request for 2500 frames is rendered as 1024, 1024 and 452.
    const int n = static_cast<int>(std::min<long long>(frames, kBlockFrames));
    RenderBlock(n);
    frames -= n;
  }
}

// Keeps enough blocks queued on the sound device to last until a later call. The first call
// assumes a 60th of a second: 2.5 / 60 is about 0.042 s, which at 48000 Hz is 3.9 blocks, rounded
// up to 4. Longer game frames raise the target, up to the quarter-second cap.
void OpenALOutput::TopUpStream(double seconds) {
  Impl& im = *impl_;
  const double frame = lastAdvance_ < 0 ? 1.0 / 60 : seconds - lastAdvance_;
  lastAdvance_ = seconds;
  const double ahead = std::clamp(kStreamAheadFrames * frame, kStreamAheadMin, kStreamAheadMax);
  const int wanted = std::clamp(static_cast<int>(std::ceil(ahead * frequency_ / kStreamBlockFrames)), 2, kMaxStreamBuffers);

  alcMakeContextCurrent(im.playContext);
  ALint done = 0, queued = 0, state = AL_STOPPED;
  alGetSourcei(im.stream, AL_BUFFERS_PROCESSED, &done);
  // Played blocks must leave the queue before it is counted, as OpenAL includes them in the queued
  // total. They would also be heard again if a stopped source were restarted with them.
  while (done-- > 0) {
    ALuint b = 0;
    alSourceUnqueueBuffers(im.stream, 1, &b);
    im.streamFree.push_back(b);
  }
  alGetSourcei(im.stream, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(im.stream, AL_SOURCE_STATE, &state);
  const bool dry = state != AL_PLAYING;
  // A stopped stream before anything was rendered is just the first start, so it is not counted as
  // an underrun.
  if (dry && rendered_ > 0) ++underruns_;
  for (; queued < wanted; ++queued) {
    ALuint b = 0;
    if (!im.streamFree.empty()) {
      b = im.streamFree.back();
      im.streamFree.pop_back();
    } else {
      alGetError();
      alGenBuffers(1, &b);
      // Stops adding for this call; blocks already queued still play.
      if (alGetError() != AL_NO_ERROR) break;
      im.streamBuffers.push_back(b);
    }
    RenderBlock(kStreamBlockFrames);  // on the mix's device
    // RenderBlock switched to the mix's context, while the buffer and the stream belong to the
    // device's.
    alcMakeContextCurrent(im.playContext);
    if (im.playFloat) {
      alBufferData(b, AL_FORMAT_STEREO_FLOAT32, block_.data(), static_cast<ALsizei>(2 * kStreamBlockFrames * sizeof(float)), frequency_);
    } else {
      im.scratch16.resize(2 * kStreamBlockFrames);
      // No clamp is needed because the limiter has already bounded the block: its default ceiling
      // of 0.891251 gives at most 29204.
      for (size_t i = 0; i < im.scratch16.size(); ++i) im.scratch16[i] = static_cast<int16_t>(std::lround(block_[i] * 32767.0f));
      alBufferData(b, AL_FORMAT_STEREO16, im.scratch16.data(), static_cast<ALsizei>(im.scratch16.size() * sizeof(int16_t)), frequency_);
    }
    alSourceQueueBuffers(im.stream, 1, &b);
  }
  // A source that ran dry does not restart by itself when buffers are queued.
  if (dry && queued > 0) alSourcePlay(im.stream);
  im.Current();
}

float OpenALOutput::TakeLowestLimiterGain() { return impl_->limiter->TakeLowestGain(); }

size_t OpenALOutput::bufferedBytes() const {
  size_t total = 0;
  for (const BufferEntry& b : impl_->buffers) total += b.bytes;
  return total;
}

std::vector<float> OpenALOutput::TakeCaptured() {
  std::vector<float> out;
  // Swapping hands the samples over without a copy and leaves the capture empty for the next span.
  out.swap(captured_);
  return out;
}

void OpenALOutput::Sync(int voice, const ClipRef& clip, const VoiceMix& mix) {
  if (voice < 0 || lost_) return;
  Impl& im = *impl_;
  im.Current();
  if (!clip) {
    Release(voice);
    return;
  }
  // Must come before the reference below is taken, since resizing can move the entries.
  if (static_cast<size_t>(voice) >= im.voices.size()) im.voices.resize(static_cast<size_t>(voice) + 1);
  AlVoice& v = im.voices[voice];
  // A voice left without a source asks again at each Sync, and joins at the mixer's current
  // position once one is free.
  if (!v.source && !(v.source = im.TakeSource())) return;  // out of voices: the mixer keeps time

  const FilterSettings filters = Canonical(mix.filter);
  // Any of these means the source holds the wrong sound or place: never bound, restarted or
  // sought, another clip, or another filter. Gain, pitch and direction changes do not come here,
  // so they never restart the sound.
  if (!v.bound || v.serial != mix.serial || v.clip != clip.get() || !(v.filter == filters)) {
    // Detach before giving up the old buffer: the lookup below may purge it, and OpenAL will not
    // delete an attached buffer.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    im.Unuse(v);
    const int b = im.Buffer(clip, filters);
    v.clip = clip.get();
    v.filter = filters;
    v.serial = mix.serial;
    v.bound = true;
    // The voice already counts as bound, so a failed upload is not repeated each frame but only
    // after a new serial, clip or filter.
    if (b < 0) return;
    v.buffer = b;
    ++im.buffers[b].users;
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(im.buffers[b].buffer));
    im.Params(v, mix, true);
    const double len = clip->lengthSeconds();
    const double at = len > 0 ? std::clamp(mix.position, 0.0, std::nextafter(len, 0.0)) : 0.0;
    alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(at));  // applies at the play below
    // Even a held voice is played first, since pausing a stopped source has no effect. Nothing is
    // heard in between, because the loopback device renders only when asked.
    alSourcePlay(v.source);
    v.paused = !mix.running;
    if (v.paused) alSourcePause(v.source);
    return;
  }
  im.Params(v, mix, false);
  // Nothing to do when the source is already in the wanted state: running and not paused, or held
  // and paused.
  if (mix.running == !v.paused) return;
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (mix.running) {
    // Only a source we paused resumes; one that already ran to its end stays quiet.
    if (state == AL_PAUSED) alSourcePlay(v.source);
    // Cleared even if the source had ended, so that the state query above is not repeated every
    // frame.
    v.paused = false;
  } else {
    if (state == AL_PLAYING) alSourcePause(v.source);
    v.paused = true;
  }
}

// Returns the source to the pool, detached, and resets the entry so that the next Sync on this
// index binds from scratch. An index never synced is ignored.
void OpenALOutput::Release(int voice) {
  Impl& im = *impl_;
  if (voice < 0 || static_cast<size_t>(voice) >= im.voices.size()) return;
  AlVoice& v = im.voices[voice];
  if (v.source) {
    im.Current();
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    im.freeSources.push_back(v.source);
  }
  im.Unuse(v);
  v = AlVoice{};
}

bool OpenALOutput::lost() {
  // Once true, the answer stays true, and Advance and Sync then do nothing. A loopback has no
  // hardware to lose, and without the extension the question cannot be asked.
  if (lost_ || loopback_ || !impl_->disconnect) return lost_;
  // Starts as connected, so a query that writes nothing does not report a loss.
  ALCint connected = 1;
  alcGetIntegerv(impl_->playDevice, ALC_CONNECTED, 1, &connected);
  lost_ = connected == 0;
  return lost_;
}

}  // namespace engine

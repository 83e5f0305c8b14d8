#pragma once
// The OpenAL Soft outputs: the system's sound device, or the loopback device that renders the
// mix into memory when asked (tests, --audio-out). The mixer computes every gain, direction and
// pitch itself (spatial.h), so OpenAL runs with its distance model off and each source placed
// relative to the listener; filters are baked into per-filter copies of a clip's buffer.
//
// Both mix the same way, on a loopback device of OpenAL Soft's, block by block, through the one
// master limiter (master_limiter.h): the loopback hands the limited blocks to its sink or its
// capture; the sound device output streams them to the system's device through one queued
// source, kept a few frames ahead of the sound card.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {

class OpenALOutput final : public AudioOutput {
 public:
  // Interleaved stereo floats, `frames` frames of them, as the loopback device rendered them.
  using Sink = std::function<void(const float* interleaved, int frames)>;

  // The default sound device (or the named one). Null with `error` set when none opens.
  static std::unique_ptr<OpenALOutput> OpenDevice(const char* deviceName, std::string& error);
  // A loopback device mixing 32-bit float stereo at `frequency` Hz.
  static std::unique_ptr<OpenALOutput> OpenLoopback(int frequency, std::string& error);
  ~OpenALOutput() override;
  OpenALOutput(const OpenALOutput&) = delete;
  OpenALOutput& operator=(const OpenALOutput&) = delete;

  AudioOutputKind kind() const override { return loopback_ ? AudioOutputKind::Loopback : AudioOutputKind::Device; }
  void Advance(double seconds) override;
  void Sync(int voice, const ClipRef& clip, const VoiceMix& mix) override;
  void Release(int voice) override;
  bool lost() override;
  int capacity() const override { return capacity_; }

  const std::string& deviceName() const { return deviceName_; }
  bool hasEfx() const { return efx_; }
  int frequency() const { return frequency_; }
  // Bytes of samples held in OpenAL buffers: one buffer per clip heard, kept while the clip lives,
  // and up to 48 idle filtered copies.
  size_t bufferedBytes() const;

  // Loopback only. Every rendered block goes to the sink (if any) and, with capture on, into
  // memory until taken.
  void SetSink(Sink sink) { sink_ = std::move(sink); }
  void SetCapture(bool on) { capture_ = on; }
  std::vector<float> TakeCaptured();
  long long renderedFrames() const { return rendered_; }
  // Renders `frames` more frames now, whatever the run clock says.
  void RenderFrames(long long frames);
  // The master limiter's smallest gain since the last call (1: the mix stayed under its ceiling).
  float TakeLowestLimiterGain();
  // The sound device's stream: how often it ran dry (the game stalled longer than the queue).
  int streamUnderruns() const { return underruns_; }

 private:
  struct Impl;
  explicit OpenALOutput(std::unique_ptr<Impl> impl, bool loopback, int frequency, std::string name);
  // The mixing device every output renders with: OpenAL Soft's loopback at `frequency`, float
  // stereo, no HRTF and no limiter of OpenAL's own (the master limiter is ours, on every output).
  static std::unique_ptr<Impl> OpenMix(int frequency, std::string& error);
  // Renders one block of `frames` through the limiter into block_.
  void RenderBlock(int frames);
  // The sound device's stream: played blocks taken back, new ones queued up to the target.
  void TopUpStream(double seconds);

  std::unique_ptr<Impl> impl_;
  bool loopback_;
  bool efx_ = false;
  bool lost_ = false;
  int frequency_;
  int capacity_ = 64;
  std::string deviceName_;
  Sink sink_;
  bool capture_ = false;
  std::vector<float> captured_;
  std::vector<float> block_;  // one render block, reused
  long long rendered_ = 0;
  double lastAdvance_ = -1;   // run clock at the last Advance (the stream's frame length)
  int underruns_ = 0;
};

}  // namespace engine

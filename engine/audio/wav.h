#pragma once
// 16-bit PCM WAV files: the writer behind --audio-out and a reader for tests and tools.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates (or truncates) the file; false with `error` set when it cannot.
  bool Open(const std::string& path, int frequency, int channels, std::string& error);
  // Interleaved floats in [-1, 1]; louder samples are clipped, the rest rounded (no dither, so
  // the same mix always writes the same file).
  void Write(const float* interleaved, int frames);
  // Writes the final sizes into the header; false when any write failed.
  bool Close();
  bool isOpen() const { return file_ != nullptr; }
  long long frames() const { return frames_; }

 private:
  std::FILE* file_ = nullptr;
  int channels_ = 2;
  int frequency_ = 44100;
  long long frames_ = 0;
  bool failed_ = false;
  std::vector<int16_t> block_;
};

struct WavData {
  int frequency = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved, in [-1, 1)
  long long frames() const { return channels ? static_cast<long long>(samples.size()) / channels : 0; }
};

// Reads a 16-bit PCM WAV file; false with `error` set for anything else.
bool ReadWav(const std::string& path, WavData& out, std::string& error);

}  // namespace engine

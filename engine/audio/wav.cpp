/*
 * Writes float audio as 16-bit PCM WAV and reads such files back into floats. The writer puts down
 * a header with zero sizes, appends converted blocks, and rewrites the header on closing, once the
 * frame count is known. Write failures along the way collect in one flag, which Close reports. The
 * reader loads the whole file and walks its chunks until it meets the sample data. Header fields
 * pass through byte-wise helpers, so the host's byte order does not matter.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The RIFF size leaves out the first 8 bytes of the file, so it is the other 36 header bytes plus
// the data. One second of 44100 Hz stereo has 176400 data bytes and a RIFF size of 176436.
void Header(uint8_t (&h)[44], int frequency, int channels, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, static_cast<uint16_t>(channels));
  Put32(h + 24, static_cast<uint32_t>(frequency));
  Put32(h + 28, static_cast<uint32_t>(frequency * channels * 2));
  Put16(h + 32, static_cast<uint16_t>(channels * 2));
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}
}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, int frequency, int channels, std::string& error) {
  // Finishes a file still open from an earlier Open, so its header gets its sizes and its handle
  // is not leaked.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  channels_ = channels;
  frames_ = 0;
  failed_ = false;
  uint8_t h[44];
  // Reserves the 44 bytes in front of the samples; Close overwrites them in place.
  Header(h, frequency, channels, 0);
  failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
  frequency_ = frequency;
  return !failed_;
}

void WavWriter::Write(const float* interleaved, int frames) {
  if (!file_ || frames <= 0) return;
  const size_t n = static_cast<size_t>(frames) * channels_;
  // The block only grows, so after a smaller write it holds stale samples past n; the loops and
  // the fwrite below must count by n.
  if (block_.size() < n) block_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // NaN and infinities become silence. Clamping before the scaling keeps the result within
    // -32767 to 32767, so the narrowing cannot wrap; 0.5 becomes 16383.5 and rounds to 16384.
    const float s = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.0f, 1.0f) : 0.0f;
    block_[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
  }
  // Little-endian 16-bit samples, as the format wants, whatever the machine.
  for (size_t i = 0; i < n; ++i) {
    const uint16_t u = static_cast<uint16_t>(block_[i]);
    uint8_t b[2] = {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)};
    std::memcpy(&block_[i], b, 2);
  }
  if (std::fwrite(block_.data(), sizeof(int16_t), n, file_) != n) failed_ = true;
  frames_ += frames;
}

bool WavWriter::Close() {
  // With no file open, repeated calls just return the stored result, which lets the destructor
  // call Close again.
  if (!file_) return !failed_;
  const uint32_t bytes = static_cast<uint32_t>(frames_ * channels_ * 2);
  uint8_t h[44];
  Header(h, frequency_, channels_, bytes);
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
  // fclose flushes what is still buffered, so a full disk may show up only here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

bool ReadWav(const std::string& path, WavData& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot read " + path;
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = path + " is not a WAV file";
    return false;
  }
  int bits = 0;
  out = WavData{};
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = Get32(bytes.data() + at + 4);
    const uint8_t* body = bytes.data() + at + 8;
    // The body must lie within the bytes read before any of it is parsed.
    if (at + 8 + size > bytes.size()) {
      error = path + " is cut short";
      return false;
    }
    // The 16 bytes cover every field read here, the last being the two at offset 14.
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
      if (Get16(body) != 1) {
        error = path + " is not plain PCM";
        return false;
      }
      out.channels = Get16(body + 2);
      out.frequency = static_cast<int>(Get32(body + 4));
      bits = Get16(body + 14);
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      // bits stays 0 until a format chunk is read, so data that comes before its format is refused
      // too.
      if (bits != 16 || out.channels <= 0) {
        error = path + " is not 16-bit PCM";
        return false;
      }
      // Halving drops an odd trailing byte.
      out.samples.resize(size / 2);
      for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<int16_t>(Get16(body + 2 * i)) / 32768.0f;
      return true;
    }
    // Chunks are padded to even lengths: a 5-byte body advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  error = path + " has no sample data";
  return false;
}

}  // namespace engine

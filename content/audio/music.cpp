// Music: five 8-bar loops in 4/4, written note by note into a buffer that wraps round, so every
// tail that rings past the loop's end sounds at its start and the loop has no seam at all.
// Three gameplay pieces (driving, 110-140 BPM, minor keys) and two for the menus (relaxed,
// 84-96 BPM, major keys). Stereo at 32 kHz: plenty for music, and quick to make.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/audio/generators.h"

namespace content::gen {

using synth::Buffer;
using synth::kTau;
using synth::Noise;

namespace {

constexpr int kMusicRate = 32000;
constexpr int kBars = 8;
constexpr int kSteps = 16;  // sixteenth notes to the bar

double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

struct Key {
  int root;  // MIDI note of the tonic in the bass octave
  bool minor;
  // The MIDI note of a scale degree (0 = tonic; may be negative or past 6) above the root.
  int Note(int degree, int octave = 0) const {
    const auto& s = minor ? kMinor : kMajor;
    const int o = static_cast<int>(std::floor(degree / 7.0));
    const int d = degree - 7 * o;
    return root + s[static_cast<size_t>(d)] + 12 * (o + octave);
  }
};

// One piece being written.
class Track {
 public:
  Track(double bpm, uint64_t seed)
      : buffer(Buffer::Frames(kMusicRate, 2, std::lround(kBars * 4 * 60.0 / bpm * kMusicRate), true)), noise(seed) {
    stepSeconds = buffer.seconds() / (kBars * kSteps);
  }

  Buffer buffer;
  Noise noise;
  double stepSeconds;

  double At(int bar, double step) const { return (bar * kSteps + step) * stepSeconds; }

  // Writes `length` seconds of voice(t) (mono) from `at`, panned.
  template <class Voice>
  void Write(double at, double length, float pan, Voice voice) {
    buffer.Render(at, length, pan, voice);
  }

  // ---- drums ----
  void Kick(double at, double gain) {
    double ph = 0;
    synth::AttackDecayEnv env(0.001, 0.16, kMusicRate);
    synth::Decay sweep(0.03, kMusicRate);
    Write(at, 0.45, 0, [&](double) {
      ph += kTau * (48.0 + 110.0 * sweep.Next()) / kMusicRate;
      return gain * env.Next() * synth::FastSin(ph);
    });
  }
  void Snare(double at, double gain, double decay = 0.12) {
    synth::Svf f;
    double ph = 0;
    synth::AttackDecayEnv rattle(0.001, decay, kMusicRate), body(0.001, 0.05, kMusicRate);
    Write(at, 0.5, 0.05f, [&](double) {
      f.Process(noise.White(), 3200, 0.8, kMusicRate);
      ph += kTau * 185.0 / kMusicRate;
      return gain * (0.7 * rattle.Next() * f.band + 0.5 * body.Next() * synth::FastSin(ph));
    });
  }
  void Hat(double at, double gain, bool open, float pan = 0.25f) {
    engine::BiquadState s;
    const auto hp = engine::Biquad::HighPass(7000, 0.707, kMusicRate);
    synth::AttackDecayEnv env(0.0005, open ? 0.09 : 0.018, kMusicRate);
    Write(at, open ? 0.3 : 0.08, pan, [&](double) { return gain * env.Next() * s.Process(hp, noise.White()); });
  }
  void Clap(double at, double gain) {
    synth::Svf f;
    Write(at, 0.3, -0.05f, [&](double t) {
      f.Process(noise.White(), 1400, 1.2, kMusicRate);
      double env = synth::AttackDecay(t, 0.0005, 0.09);
      for (int k = 0; k < 3; ++k) env += 0.6 * synth::AttackDecay(t - 0.011 * k, 0.0005, 0.006);
      return gain * env * f.band;
    });
  }
  void Shaker(double at, double gain) {
    engine::BiquadState s;
    const auto hp = engine::Biquad::HighPass(5000, 0.707, kMusicRate);
    Write(at, 0.06, 0.4f, [&](double t) { return gain * synth::Gate(t, 0.05, 0.02) * s.Process(hp, noise.White()); });
  }

  // ---- pitched ----
  void Bass(double at, int midi, double length, double gain, double bright = 1.0) {
    synth::Saw saw;
    synth::Pulse sub;
    synth::Svf f;
    const double hz = Hz(midi);
    synth::AttackDecayEnv amp(0.004, 0.35, kMusicRate);
    synth::Decay sweep(0.09, kMusicRate);
    Write(at, length + 0.05, 0, [&](double t) {
      const double env = amp.Next() * synth::Gate(t, length + 0.05, 0.01);
      f.Process(0.6 * saw.Next(hz, kMusicRate) + 0.5 * sub.Next(hz / 2, kMusicRate, 0.5), 150 + 1400 * bright * sweep.Next(), 1.1, kMusicRate);
      return gain * env * f.low;
    });
  }
  void Pad(double at, const std::vector<int>& notes, double length, double gain, double cutoff = 1500, double release = 0.6) {
    for (size_t k = 0; k < notes.size(); ++k) {
      for (int side = 0; side < 2; ++side) {
        synth::Saw saw;
        saw.phase = 0.37 * static_cast<double>(k) + 0.5 * side;
        synth::Svf f;
        const double hz = Hz(notes[k]) * (side ? 1.004 : 0.996);
        Write(at, length + release, side ? 0.6f : -0.6f, [&](double t) {
          const double env = synth::Gate(t, length + release, std::min(0.3, 0.5 * (length + release)));
          f.Process(saw.Next(hz, kMusicRate), cutoff, 0.8, kMusicRate);
          return gain * env * f.low;
        });
      }
    }
  }
  void Pluck(double at, int midi, double gain, float pan) {
    synth::Pulse p;
    synth::Svf f;
    const double hz = Hz(midi);
    synth::AttackDecayEnv amp(0.002, 0.14, kMusicRate);
    synth::Decay sweep(0.07, kMusicRate);
    Write(at, 0.4, pan, [&](double t) {
      f.Process(p.Next(hz, kMusicRate, 0.35), 700 + 3800 * sweep.Next(), 1.3, kMusicRate);
      return gain * amp.Next() * synth::Gate(t, 0.4, 0.02) * f.low;
    });
  }
  void Lead(double at, int midi, double length, double gain, float pan) {
    synth::Saw saw;
    synth::Pulse pulse;
    synth::Svf f;
    const double base = Hz(midi);
    synth::Decay bloom(0.2, kMusicRate);
    Write(at, length + 0.1, pan, [&](double t) {
      const double vib = t > 0.15 ? 0.008 * synth::FastSin(kTau * 5.2 * (t - 0.15)) : 0.0;
      const double hz = base * (1.0 + vib);
      f.Process(0.6 * saw.Next(hz, kMusicRate) + 0.4 * pulse.Next(hz, kMusicRate, 0.3), 2600, 0.9, kMusicRate);
      return gain * synth::Gate(t, length + 0.1, 0.02) * (0.75 + 0.25 * bloom.Next()) * f.low;
    });
  }
  // Two-operator FM: an electric piano (ratio 1) or a bell (ratio 3.5).
  void Fm(double at, int midi, double length, double gain, float pan, double ratio, double index, double decay) {
    const double hz = Hz(midi);
    synth::AttackDecayEnv amp(0.003, decay, kMusicRate);
    synth::Decay brightness(decay * 0.35, kMusicRate);
    Write(at, length, pan, [&](double t) {
      const double mod = (index * brightness.Next() + 0.2) * synth::FastSin(kTau * hz * ratio * t);
      return gain * amp.Next() * synth::Gate(t, length, 0.02) * synth::FastSin(kTau * hz * t + mod);
    });
  }
  // A dotted-eighth echo, bouncing left and right: the note again, quieter, twice.
  template <class Play>
  void WithEcho(double at, Play play) {
    play(at, 1.0, -0.3f);
    play(at + 3 * stepSeconds, 0.32, 0.6f);
    play(at + 6 * stepSeconds, 0.1, -0.6f);
  }

  Buffer Finish(float drive) {
    synth::SoftClip(buffer, drive);
    synth::Normalise(buffer, 0.85f);
    return std::move(buffer);
  }
};

std::vector<int> Chord(const Key& key, int degree, int octave, bool seventh) {
  std::vector<int> n{key.Note(degree, octave), key.Note(degree + 2, octave), key.Note(degree + 4, octave)};
  if (seventh) n.push_back(key.Note(degree + 6, octave));
  return n;
}

// A melody that walks the scale, landing on chord tones on the strong beats.
void Melody(Track& tr, const Key& key, const std::array<int, kBars>& chords, const std::array<int, kSteps>& rhythm,
            int octave, double gain, bool echo, int fromBar = 0) {
  int degree = chords[0] + 7 * octave + 2;
  for (int bar = fromBar; bar < kBars; ++bar) {
    for (int s = 0; s < kSteps; ++s) {
      if (!rhythm[static_cast<size_t>(s)]) continue;
      int len = 1;
      while (s + len < kSteps && !rhythm[static_cast<size_t>(s + len)]) ++len;
      const int step = tr.noise.Int(-2, 3);
      degree += step == 0 ? 1 : step;
      if (s % 8 == 0) {
        // snap to the nearest tone of the bar's chord
        const int root = chords[static_cast<size_t>(bar)];
        int best = degree, dist = 99;
        for (int d = degree - 3; d <= degree + 3; ++d) {
          const int rel = ((d - root) % 7 + 7) % 7;
          if ((rel == 0 || rel == 2 || rel == 4) && std::abs(d - degree) < dist) {
            dist = std::abs(d - degree);
            best = d;
          }
        }
        degree = best;
      }
      degree = std::clamp(degree, 7 * octave - 1, 7 * octave + 9);
      const int midi = key.Note(degree);
      const double at = tr.At(bar, s), length = len * tr.stepSeconds * 0.9;
      if (echo) {
        tr.WithEcho(at, [&](double t, double g, float pan) { tr.Lead(t, midi, length, gain * g, pan); });
      } else {
        tr.Lead(at, midi, length, gain, 0.1f);
      }
    }
  }
}

// "Open Road": A minor, 128 BPM. Four on the floor, offbeat bass, a sixteenth arpeggio and a hook
// in the second half. Am F C G, twice.
Buffer OpenRoad() {
  Track tr(128, 101);
  const Key key{45, true};  // A2
  const std::array<int, kBars> chords{0, 5, 2, 6, 0, 5, 2, 6};
  for (int bar = 0; bar < kBars; ++bar) {
    const int c = chords[static_cast<size_t>(bar)];
    for (int beat = 0; beat < 4; ++beat) {
      tr.Kick(tr.At(bar, beat * 4), 0.9);
      tr.Hat(tr.At(bar, beat * 4 + 2), 0.22, beat == 3);
      tr.Hat(tr.At(bar, beat * 4 + 3), 0.08, false, 0.35f);
      if (beat % 2 == 1) tr.Clap(tr.At(bar, beat * 4), 0.5);
    }
    for (int e = 0; e < 8; ++e) tr.Bass(tr.At(bar, e * 2 + 1), key.Note(c, e % 4 == 3 ? 1 : 0), tr.stepSeconds * 1.6, 0.55);
    tr.Pad(tr.At(bar, 0), Chord(key, c, 1, false), tr.stepSeconds * kSteps, 0.07);
    const auto arp = Chord(key, c, 2, true);
    for (int s = 0; s < kSteps; ++s)
      tr.Pluck(tr.At(bar, s), arp[static_cast<size_t>(s % 4)] + (s % 8 >= 4 ? 12 : 0), 0.12, s % 2 ? 0.45f : -0.45f);
  }
  Melody(tr, key, chords, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0}, 2, 0.16, true, 4);
  return tr.Finish(1.3f);
}

// "Overtake": E minor, 140 BPM. A breakbeat, syncopated sixteenth bass, stabs and a running lead.
Buffer Overtake() {
  Track tr(140, 202);
  const Key key{40, true};  // E2
  const std::array<int, kBars> chords{0, 5, 6, 0, 0, 5, 6, 4};
  const std::array<int, kSteps> kick{1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0};
  const std::array<int, kSteps> bass{1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0};
  for (int bar = 0; bar < kBars; ++bar) {
    const int c = chords[static_cast<size_t>(bar)];
    for (int s = 0; s < kSteps; ++s) {
      if (kick[static_cast<size_t>(s)]) tr.Kick(tr.At(bar, s), 0.85);
      if (s == 4 || s == 12) tr.Snare(tr.At(bar, s), 0.6);
      if (s == 7 || s == 15) tr.Snare(tr.At(bar, s), 0.12, 0.05);  // ghost notes
      tr.Hat(tr.At(bar, s), s % 2 ? 0.07 : 0.15, s == 14);
      if (bass[static_cast<size_t>(s)]) tr.Bass(tr.At(bar, s), key.Note(c, s == 14 ? 1 : 0), tr.stepSeconds * 1.2, 0.6, 1.4);
    }
    for (const int s : {2, 6, 10}) {
      for (const int n : Chord(key, c, 2, false)) tr.Pluck(tr.At(bar, s), n, 0.07, 0.2f);
    }
  }
  Melody(tr, key, chords, {1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1}, 2, 0.13, false);
  return tr.Finish(1.4f);
}

// "Night Lanes": D minor, 110 BPM. Synth-wave: a big backbeat, pulsing octave bass, a gated pad,
// arpeggio and long lead notes. Dm Gm Bb Am.
Buffer NightLanes() {
  Track tr(110, 303);
  const Key key{38, true};  // D2
  const std::array<int, kBars> chords{0, 3, 5, 4, 0, 3, 5, 4};
  for (int bar = 0; bar < kBars; ++bar) {
    const int c = chords[static_cast<size_t>(bar)];
    tr.Kick(tr.At(bar, 0), 0.95);
    tr.Kick(tr.At(bar, 8), 0.9);
    tr.Snare(tr.At(bar, 4), 0.65, 0.25);
    tr.Snare(tr.At(bar, 12), 0.65, 0.25);
    for (int e = 0; e < 8; ++e) {
      tr.Hat(tr.At(bar, e * 2), 0.1, false);
      tr.Bass(tr.At(bar, e * 2), key.Note(c, e % 2), tr.stepSeconds * 1.7, 0.5, 0.8);
    }
    // a pad chopped into sixteenths
    const auto pad = Chord(key, c, 1, true);
    for (int s = 0; s < kSteps; ++s)
      if (s % 4 != 3) tr.Pad(tr.At(bar, s), pad, tr.stepSeconds * 0.6, 0.05, 2200, 0.03);
    const auto arp = Chord(key, c, 2, false);
    for (int s = 0; s < kSteps; s += 2)
      tr.WithEcho(tr.At(bar, s), [&](double t, double g, float pan) { tr.Pluck(t, arp[static_cast<size_t>((s / 2) % 3)] + 12, 0.08 * g, pan); });
  }
  Melody(tr, key, chords, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 2, 0.12, true);
  return tr.Finish(1.2f);
}

// "Garage": C major, 96 BPM. Electric piano comping seventh chords, walking bass, brushed drums
// with a swing, a sparse bell tune. Cmaj7 Am7 Fmaj7 G7.
Buffer Garage() {
  Track tr(96, 404);
  const Key key{36, false};  // C2
  const std::array<int, kBars> chords{0, 5, 3, 4, 0, 5, 3, 4};
  const double swing = 0.33;  // the off-beat eighth comes late
  for (int bar = 0; bar < kBars; ++bar) {
    const int c = chords[static_cast<size_t>(bar)];
    tr.Kick(tr.At(bar, 0), 0.55);
    tr.Kick(tr.At(bar, 8), 0.45);
    tr.Snare(tr.At(bar, 4), 0.25, 0.08);
    tr.Snare(tr.At(bar, 12), 0.25, 0.08);
    for (int e = 0; e < 8; ++e) tr.Hat(tr.At(bar, e * 2 + (e % 2 ? 2 * swing : 0)), e % 2 ? 0.05 : 0.09, false, 0.3f);
    const auto voicing = Chord(key, c, 2, true);
    for (const double s : {0.0, 6.0 + 2 * swing})
      for (size_t k = 0; k < voicing.size(); ++k)
        tr.Fm(tr.At(bar, s), voicing[k], s == 0 ? 1.2 : 0.9, 0.08, k % 2 ? 0.25f : -0.25f, 1.0, 1.6, 0.9);
    // walking bass: root, fifth, root, and a step towards the next chord
    const int next = chords[static_cast<size_t>((bar + 1) % kBars)];
    const std::array<int, 4> walk{key.Note(c, 1), key.Note(c + 4, 1), key.Note(c + 2, 1), key.Note(next - 1, 1)};
    for (int beat = 0; beat < 4; ++beat) tr.Bass(tr.At(bar, beat * 4), walk[static_cast<size_t>(beat)], tr.stepSeconds * 3.4, 0.45, 0.5);
    if (bar % 2 == 1) {
      tr.Fm(tr.At(bar, 2), key.Note(c + 4, 4), 1.5, 0.06, 0.3f, 3.5, 2.5, 1.2);
      tr.Fm(tr.At(bar, 10), key.Note(c + 2, 4), 1.5, 0.05, -0.3f, 3.5, 2.5, 1.2);
    }
  }
  return tr.Finish(1.1f);
}

// "Showroom": F major, 84 BPM. Slow pads, a bell arpeggio with echoes, a soft heartbeat kick and
// a shaker. F Am Dm Bb.
Buffer Showroom() {
  Track tr(84, 505);
  const Key key{41, false};  // F2
  const std::array<int, kBars> chords{0, 2, 5, 3, 0, 2, 5, 3};
  for (int bar = 0; bar < kBars; ++bar) {
    const int c = chords[static_cast<size_t>(bar)];
    tr.Kick(tr.At(bar, 0), 0.4);
    for (int s = 0; s < kSteps; ++s) tr.Shaker(tr.At(bar, s), s % 4 == 2 ? 0.05 : 0.025);
    tr.Pad(tr.At(bar, 0), Chord(key, c, 1, true), tr.stepSeconds * kSteps, 0.06, 1100);
    tr.Bass(tr.At(bar, 0), key.Note(c, 1), tr.stepSeconds * 14, 0.35, 0.3);
    const auto arp = Chord(key, c, 3, false);
    for (int s = 0; s < kSteps; s += 4)
      tr.WithEcho(tr.At(bar, s), [&](double t, double g, float pan) {
        tr.Fm(t, arp[static_cast<size_t>((s / 4) % 3)], 1.4, 0.07 * g, pan, 3.5, 2.0, 0.9);
      });
  }
  return tr.Finish(1.05f);
}

}  // namespace

Buffer GameplayMusic(int track) {
  switch (track) {
    case 0: return OpenRoad();
    case 1: return Overtake();
    default: return NightLanes();
  }
}

Buffer MenuMusic(int track) { return track == 0 ? Garage() : Showroom(); }

}  // namespace content::gen

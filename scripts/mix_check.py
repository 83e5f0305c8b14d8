#!/usr/bin/env python3
"""What a rendered mix (lanerunner --audio-out FILE.wav) holds, for a look at its cleanliness:
peak and where it is, samples at full scale, the DC offset of each channel, the loudness over
time, and the level of the mix in octave bands (so two scenes' beds can be told apart).

    python3 scripts/mix_check.py day.wav rain.wav ...

Standard library only (wave, array, cmath): no numpy on the build machines.
"""
import array
import cmath
import math
import sys
import wave


def read(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2, "16-bit PCM expected"
        ch, rate, n = w.getnchannels(), w.getframerate(), w.getnframes()
        data = array.array("h", w.readframes(n))
    if sys.byteorder == "big":
        data.byteswap()
    return ch, rate, data


def fft(x):
    n = len(x)
    if n == 1:
        return x
    even, odd = fft(x[0::2]), fft(x[1::2])
    t = [cmath.exp(-2j * math.pi * k / n) * odd[k] for k in range(n // 2)]
    return [even[k] + t[k] for k in range(n // 2)] + [even[k] - t[k] for k in range(n // 2)]


def db(v):
    return 20 * math.log10(v) if v > 0 else -200.0


def octave_bands(mono, rate, skip_seconds, windows=24, size=4096):
    """Mean power per octave band (31.5 Hz ... 16 kHz) over `windows` Hann windows spread over the
    file after `skip_seconds`, in dB relative to full scale."""
    centres = [31.5 * 2 ** i for i in range(10)]
    power = [0.0] * len(centres)
    start = int(skip_seconds * rate)
    span = len(mono) - start - size
    if span <= 0:
        return centres, [float("nan")] * len(centres)
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / (size - 1)) for i in range(size)]
    for wi in range(windows):
        at = start + span * wi // max(1, windows - 1)
        spectrum = fft([mono[at + i] * hann[i] for i in range(size)])
        for k in range(1, size // 2):
            f = k * rate / size
            for b, c in enumerate(centres):
                if c / math.sqrt(2) <= f < c * math.sqrt(2):
                    power[b] += abs(spectrum[k]) ** 2
                    break
    norm = windows * (sum(h * h for h in hann) * size / 4)  # a full-scale sine reads about 0 dB
    return centres, [10 * math.log10(p / norm) if p > 0 else -200.0 for p in power]


def band_levels(mono, rate, skip_seconds, bands, windows=24, size=8192):
    """Mean power in each (lo, hi) Hz band, dB relative to full scale, as octave_bands."""
    power = [0.0] * len(bands)
    start = int(skip_seconds * rate)
    span = len(mono) - start - size
    if span <= 0:
        return [float("nan")] * len(bands)
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / (size - 1)) for i in range(size)]
    for wi in range(windows):
        at = start + span * wi // max(1, windows - 1)
        spectrum = fft([mono[at + i] * hann[i] for i in range(size)])
        for b, (lo, hi) in enumerate(bands):
            for k in range(int(lo * size / rate), int(hi * size / rate) + 1):
                power[b] += abs(spectrum[k]) ** 2
    norm = windows * (sum(h * h for h in hann) * size / 4)
    return [10 * math.log10(p / norm) if p > 0 else -200.0 for p in power]


def main(paths):
    for path in paths:
        ch, rate, data = read(path)
        frames = len(data) // ch
        full = 32767
        peak, peak_at = 0, 0
        at_full = 0
        sums = [0] * ch
        for i, s in enumerate(data):
            a = abs(s)
            if a > peak:
                peak, peak_at = a, i // ch
            if a >= full:
                at_full += 1
            sums[i % ch] += s
        dc = [s / frames / full for s in sums]
        print(f"{path}: {frames / rate:.2f} s, {ch} channels, {rate} Hz")
        print(f"  peak {db(peak / full):6.2f} dBFS at {peak_at / rate:.2f} s; samples at full scale: {at_full}")
        print("  DC offset: " + ", ".join(f"{db(abs(d)):.1f} dBFS ({d:+.6f})" for d in dc))
        # Loudness in 1 s steps (RMS of both channels).
        steps = []
        for sec in range(int(frames / rate)):
            seg = data[sec * rate * ch:(sec + 1) * rate * ch]
            steps.append(db(math.sqrt(sum(v * v for v in seg) / max(1, len(seg))) / full))
        print("  RMS per second (dBFS): " + " ".join(f"{v:.0f}" for v in steps))
        mono = [(data[i * ch] + data[i * ch + ch - 1]) / (2 * full) for i in range(frames)]
        centres, levels = octave_bands(mono, rate, skip_seconds=6)
        print("  octave bands after 6 s (Hz: dB): " + "  ".join(f"{c:.0f}: {l:.1f}" for c, l in zip(centres, levels)))
        bands = [(300, 520), (2500, 5000), (4350, 4450), (4850, 4950), (6000, 9000)]
        print("  bands after 6 s (Hz: dB): " + "  ".join(
            f"{lo}-{hi}: {l:.1f}" for (lo, hi), l in zip(bands, band_levels(mono, rate, 6, bands))))


if __name__ == "__main__":
    main(sys.argv[1:])

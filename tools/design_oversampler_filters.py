#!/usr/bin/env python3
"""Designs the three 2x stages of the 8x oversampler and writes engine/OversamplerCoefficients.cpp.

Run from anywhere with Debian's python3 and its numpy and scipy packages
(apt-get install python3-numpy python3-scipy):

    /usr/bin/python3 tools/design_oversampler_filters.py          # rewrite the table
    /usr/bin/python3 tools/design_oversampler_filters.py --check  # only print the figures

Why these filters: the limiter works on the 8x signal, so every sample of delay in the
chain is latency the host has to compensate. Linear-phase stages of 65, 49 and 33 taps
would delay the up-plus-down chain by 48 host samples; minimum-phase stages of the same
lengths keep it near 3.3 samples, which the engine reports as 3.

Method, per stage of N taps:
  1. a zero-phase Kaiser-window prototype of 2N - 1 taps whose response is the wanted
     power response (window designs stay well-conditioned at 200 dB, where the equiripple
     solver no longer converges reliably);
  2. lifted by its largest negative stop-band ripple, so it is a non-negative power
     spectrum, and factored into its minimum-phase half by the cepstral method;
  3. a small correction at the Nyquist frequency so that H(-1) = 0: then each polyphase
     half sums to exactly 0.5 and a DC input comes out of the zero-stuffing interpolator
     without ripple (all taps summing to 1 alone leaves a ripple at fs);
  4. rounded to doubles, with the largest tap of each half nudged so that each half's
     exact sum is the double nearest 0.5.

Band edges are fractions of each stage's own output rate (2, 4 and 8 times the host rate).
Stage 1 passes the audio band and rejects from 0.31 (29.8 kHz at 48 kHz, 27.3 kHz at
44.1 kHz, below the first image of a 16 kHz tone). Stages 2 and 3 only have to reject the
images of the audio band (from 0.396 and 0.448); their wide transitions keep them short.
"""

import argparse
import fractions
import os
import sys

import numpy as np
from scipy import signal

FFT_SIZE = 1 << 20

STAGES = [
    # taps, Kaiser prototype (cut-off, beta), stop-band edge (fraction of the stage's output rate)
    dict(taps=65, cutoff=0.25, beta=22.47, stop=0.31),
    dict(taps=49, cutoff=0.31, beta=23.0, stop=0.396),
    dict(taps=33, cutoff=0.33, beta=23.0, stop=0.448),
]


def prototype(stage):
    return signal.firwin(2 * stage["taps"] - 1, stage["cutoff"], window=("kaiser", stage["beta"]), fs=1.0)


def minimum_phase_half(p, taps):
    """Minimum-phase h with |H|^2 = the lifted, normalised zero-phase response of p."""
    omega = np.arange(FFT_SIZE) * 2.0 * np.pi / FFT_SIZE
    zeroPhase = np.real(np.fft.fft(p, FFT_SIZE) * np.exp(1j * omega * (len(p) - 1) / 2.0))
    lift = max(-zeroPhase.min(), 0.0) * 1.001 + 1e-18
    power = (zeroPhase + lift) / (1.0 + lift)
    cepstrum = np.fft.ifft(0.5 * np.log(power)).real
    folded = np.zeros(FFT_SIZE)
    folded[0] = cepstrum[0]
    folded[1:FFT_SIZE // 2] = 2.0 * cepstrum[1:FFT_SIZE // 2]
    folded[FFT_SIZE // 2] = cepstrum[FFT_SIZE // 2]
    h = np.fft.ifft(np.exp(np.fft.fft(folded))).real
    return h[:taps]


def null_at_nyquist(h):
    """Removes H(-1) with an alternating Blackman-shaped correction, then normalises H(1) = 1."""
    n = len(h)
    alternating = (-1.0) ** np.arange(n)
    taper = np.blackman(n + 2)[1:-1]
    taper /= taper.sum()
    h = h - alternating * taper * np.dot(h, alternating)
    return h / h.sum()


def exact_halves(h):
    """Rounds to doubles so that each polyphase half sums (exactly) to the double nearest 0.5."""
    taps = [float(x) for x in h]
    for phase in (0, 1):
        indices = list(range(phase, len(taps), 2))
        total = sum(fractions.Fraction(taps[i]) for i in indices)
        largest = max(indices, key=lambda i: abs(taps[i]))
        taps[largest] = float(fractions.Fraction(taps[largest]) + fractions.Fraction(1, 2) - total)
    return np.array(taps)


def design_stage(stage):
    h = minimum_phase_half(prototype(stage), stage["taps"])
    return exact_halves(null_at_nyquist(h))


def response(h, cyclesPerSample):
    _, H = signal.freqz(h, worN=2.0 * np.pi * np.atleast_1d(cyclesPerSample))
    return H


def chain_response(stages, frequencyHz, hostRate):
    """Up-plus-down chain at a host frequency: each stage filters once up and once down."""
    total = np.ones(np.size(frequencyHz), dtype=complex)
    for index, h in enumerate(stages):
        total *= response(h, np.asarray(frequencyHz) / (hostRate * 2 ** (index + 1))) ** 2
    return total


def engine_up(x, h):
    """The engine's interpolator: zero-stuffing, filtering, times 2."""
    stuffed = np.zeros(2 * len(x))
    stuffed[0::2] = x
    return 2.0 * signal.lfilter(h, [1.0], stuffed)


def engine_down(x, h):
    """The engine's decimator: output i is the filtered signal at input sample 2i + 1."""
    return signal.lfilter(h, [1.0], x)[1::2]


def chain_delay_samples(stages, frequencyHz, hostRate):
    """Delay of the simulated up-plus-down chain for a steady tone, in host samples."""
    n = 1 << 15
    w = 2.0 * np.pi * frequencyHz / hostRate
    x = np.cos(w * np.arange(n))
    for h in stages:
        x = engine_up(x, h)
    for h in reversed(stages):
        x = engine_down(x, h)
    t = np.arange(n // 4, n)
    basis = np.column_stack([np.cos(w * t), np.sin(w * t)])
    a, b = np.linalg.lstsq(basis, x[n // 4:], rcond=None)[0]
    phase = np.arctan2(b, a)  # y = cos(w (t - delay)) = cos(wt) cos(w delay) + sin(wt) sin(w delay)
    return phase / w


def chain_group_delay(stages, frequencyHz, hostRate):
    """Group delay of the chain in host samples; each decimator keeps the later sample of a pair."""
    delay = 0.0
    for index, h in enumerate(stages):
        rate = hostRate * 2 ** (index + 1)
        _, gd = signal.group_delay((h, [1.0]), w=[2.0 * np.pi * frequencyHz / rate])
        delay += (2.0 * gd[0] - 1.0) * hostRate / rate
    return delay


def figures(stages):
    lines = []
    for hostRate in (44100.0, 48000.0):
        f = np.geomspace(20.0, 16000.0, 4000)
        db = 20.0 * np.log10(np.abs(chain_response(stages, f, hostRate)))
        lines.append("up+down flatness 20 Hz-16 kHz at %g Hz: %+.2e .. %+.2e dB" % (hostRate, db.min(), db.max()))
    f = np.geomspace(20.0, 20000.0, 4000)
    db = 20.0 * np.log10(np.abs(chain_response(stages, f, 48000.0)))
    lines.append("up+down flatness 20 Hz-20 kHz at 48000 Hz: %+.2e .. %+.2e dB" % (db.min(), db.max()))
    for index, (h, stage) in enumerate(zip(stages, STAGES)):
        f = np.linspace(stage["stop"], 0.5, 20000)
        worst = 20.0 * np.log10(np.abs(response(h, f)).max())
        lines.append("stage %d (%d taps) stop band from %.3f of its rate: %.1f dB" % (index + 1, len(h), stage["stop"], worst))
    for hostRate in (44100.0, 48000.0):
        lines.append("up+down delay at 1 kHz, %g Hz: %.4f host samples" % (hostRate, chain_delay_samples(stages, 1000.0, hostRate)))
    lines.append("up+down group delay at 1, 10 and 16 kHz, 48000 Hz: %.3f, %.3f and %.3f host samples"
                 % tuple(chain_group_delay(stages, hz, 48000.0) for hz in (1000.0, 10000.0, 16000.0)))
    for index, h in enumerate(stages):
        lines.append("stage %d halves: even %.17g, odd %.17g" % (index + 1, sum(h[0::2]), sum(h[1::2])))
    return lines


def write_source(path, stages, lines):
    values = np.concatenate(stages)
    assert len(values) == 147
    out = []
    out.append("// Generated by tools/design_oversampler_filters.py; edit the script, not this table.")
    out.append("//")
    out.append("// Minimum-phase 2x stages of 65, 49 and 33 taps (x1<->x2, x2<->x4, x4<->x8), each")
    out.append("// polyphase half summing to 0.5. Measured on these doubles:")
    for line in lines:
        if "halves" not in line:
            out.append("//   " + line)
    out.append("")
    out.append('#include "engine/OversamplerCoefficients.h"')
    out.append("")
    out.append("const double oversamplerCoefficients[oversamplerCoefficientCount] = {")
    offset = 0
    for index, h in enumerate(stages):
        out.append("    // stage %d, %d taps" % (index + 1, len(h)))
        for i in range(0, len(h), 3):
            out.append("    " + " ".join("%s," % repr(float(x)) for x in h[i:i + 3]))
        offset += len(h)
    out.append("};")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="print the figures, write nothing")
    args = parser.parse_args()

    stages = [design_stage(stage) for stage in STAGES]
    lines = figures(stages)
    print("\n".join(lines))
    if not args.check:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        path = os.path.join(root, "engine", "OversamplerCoefficients.cpp")
        write_source(path, stages, lines)
        print("wrote", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Makes the six sound effects from the pychess package's sounds with sox: mono, 16-bit,
44.1 kHz WAV, levelled to one loudness and kept below full scale (no clipping), with a short
fade-out against clicks. No dither, so the output is the same on every run.

usage: make_sounds.py <pychess sounds folder> <output folder>
"""
import math
import os
import subprocess
import sys
import tempfile

# our file -> pychess file
SOUNDS = {
    "move.wav": "move1.ogg",
    "capture.wav": "capture2.ogg",
    "check.wav": "check1.ogg",
    "castle.wav": "castle.ogg",
    "game_start.wav": "start2.ogg",
    "game_over.wav": "obs_end.ogg",
}
TARGET_RMS = 0.08  # about -22 dBFS
MAX_PEAK = 0.89    # about -1 dBFS


def sox(*args):
    return subprocess.run(["sox", "-D", "-V1", *args], check=True, capture_output=True, text=True)


def levels(path):
    """(peak, rms) amplitudes of a file, from sox's stat effect."""
    out = sox(path, "-n", "stat").stderr
    values = {}
    for line in out.splitlines():
        if ":" in line:
            key, _, value = line.partition(":")
            values[key.strip()] = value.strip()
    peak = max(abs(float(values["Maximum amplitude"])), abs(float(values["Minimum amplitude"])))
    return peak, float(values["RMS     amplitude"])


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    os.makedirs(target, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for ours, theirs in SOUNDS.items():
            mono = os.path.join(work, ours)
            sox(os.path.join(source, theirs), "-e", "floating-point", "-b", "32", mono,
                "remix", "-", "rate", "-v", "44100")
            peak, rms = levels(mono)
            gain = min(TARGET_RMS / rms, MAX_PEAK / peak)
            out = os.path.join(target, ours)
            sox(mono, "-e", "signed-integer", "-b", "16", out,
                "vol", f"{gain:.6f}", "fade", "t", "0", "-0", "0.01")
            peak, rms = levels(out)
            print(f"{ours}: from {theirs}, gain {20 * math.log10(gain):+.1f} dB, "
                  f"peak {peak:.2f}, rms {rms:.3f}")


if __name__ == "__main__":
    main()

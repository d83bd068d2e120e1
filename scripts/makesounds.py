#!/usr/bin/env python3
"""Generates the shipped game's sounds and the audio test fixture: plain synthesised tones, no
recordings. WAV files are written directly; OGG files need oggenc (vorbis-tools) at generation
time only."""
import math
import os
import struct
import subprocess
import sys
import tempfile

RATE = 48000
TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_wav(path, samples, rate=RATE):
    """Mono 16-bit PCM."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as out:
        out.write(header + data)


def write_ogg(path, samples):
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "source.wav")
        write_wav(wav, samples)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["oggenc", "-Q", "-q", "2", "-o", path, wav], check=True)


def note(frequency, seconds, volume=0.3, decay=4.0):
    count = int(seconds * RATE)
    return [volume * math.exp(-decay * i / RATE) * math.sin(2 * math.pi * frequency * i / RATE)
            for i in range(count)]


def theme():
    """Eight seconds of a slow arpeggio that loops cleanly (every note decays before the end)."""
    melody = [261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 293.66, 349.23,
              440.00, 587.33, 440.00, 349.23, 246.94, 293.66, 392.00, 493.88]
    samples = []
    for frequency in melody:
        samples += note(frequency, 0.5, 0.25, 5.0)
    return samples


def bump():
    """A short falling blip."""
    count = int(0.12 * RATE)
    phase = 0.0
    samples = []
    for i in range(count):
        frequency = 660.0 - 400.0 * i / count
        phase += 2 * math.pi * frequency / RATE
        samples.append(0.5 * math.exp(-25.0 * i / RATE) * math.sin(phase))
    return samples


def main():
    sounds = os.path.join(TOP, "game", "resource", "sounds")
    write_wav(os.path.join(sounds, "bump.wav"), bump())
    write_ogg(os.path.join(sounds, "logo_theme.ogg"), theme())
    write_ogg(os.path.join(TOP, "tests", "fixtures", "audio", "tone.ogg"), note(440.0, 0.25, 0.5, 0.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The figures of a recording of `greatgulp --sound-check`, for the listening test.

    sound-measures.py RECORDING.wav BAND.wav

RECORDING is 16-bit stereo, as parec records it; BAND the same recording through a band-pass over
the band where the music has nothing of its own (sox ... sinc LOW-HIGH). Prints one line of
name=value pairs: the level (RMS, dBFS) of each channel and of both, the peak, the count of
full-scale samples, how far the band lies under the music while the music plays alone (its first
MUSIC_ALONE seconds, before the sound effects, whose own sounds reach higher), and the longest run
of silence between the first and the last sound, in milliseconds. The recording is cut to what lies
between its first and last sound.
"""
import array
import math
import sys
import wave

# Below this (in 16-bit steps) a sample counts as silence: what a fade or a dither leaves is louder.
SILENT = 8
# The sound check's first sound effect comes 4 s after it starts the music, which may take a second
# to be heard.
MUSIC_ALONE = 2.5


def frames(path):
    with wave.open(path) as recording:
        if recording.getsampwidth() != 2 or recording.getnchannels() != 2:
            sys.exit(f"{path}: not 16-bit stereo")
        rate = recording.getframerate()
        samples = array.array("h", recording.readframes(recording.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    return rate, samples


def sounding_span(samples):
    """First and last frame (of both channels) louder than silence."""
    loud = [i for i in range(0, len(samples), 2) if max(abs(samples[i]), abs(samples[i + 1])) > SILENT]
    if not loud:
        sys.exit("the recording is silent")
    return loud[0] // 2, loud[-1] // 2


def rms_db(values):
    total = sum(v * v for v in values)
    return 10 * math.log10(total / len(values) / 32768.0**2) if total > 0 else -200.0


def main():
    rate, samples = frames(sys.argv[1])
    first, last = sounding_span(samples)
    left = samples[2 * first : 2 * last + 2 : 2]
    right = samples[2 * first + 1 : 2 * last + 2 : 2]
    _, band = frames(sys.argv[2])
    alone = int(MUSIC_ALONE * rate)
    music_db = rms_db(samples[2 * first : 2 * (first + alone)])
    band_db = rms_db(band[2 * first : 2 * (first + alone)])
    whole = rms_db(left + right)
    longest = run = 0
    for a, b in zip(left, right):
        if abs(a) <= SILENT and abs(b) <= SILENT:
            run += 1
            longest = max(longest, run)
        else:
            run = 0
    peak = max(max(abs(v) for v in left), max(abs(v) for v in right))
    full = sum(1 for v in left if v >= 32767 or v <= -32767) + sum(1 for v in right if v >= 32767 or v <= -32767)
    print(
        f"seconds={(last - first + 1) / rate:.2f} left_db={rms_db(left):.2f} right_db={rms_db(right):.2f} "
        f"level_db={whole:.2f} peak_dbfs={20 * math.log10(max(peak, 1) / 32768.0):.2f} full_scale={full} "
        f"band_under_db={music_db - band_db:.1f} longest_silence_ms={1000.0 * longest / rate:.1f}"
    )


main()

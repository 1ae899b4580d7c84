#!/usr/bin/env python3
"""Synthesises the game's sounds into WAV files: every clip from a few lines of maths and a fixed seed, so the
same command writes the same bytes.

    tools/audiosynth/synth.py [--out assets/Audio]

Effects are 22,050 Hz mono 16-bit, music and ambience 16,000 Hz mono (small files; the game resamples)."""

import argparse
import math
import os
import random
import struct
import wave

SFX_RATE = 22050
LONG_RATE = 16000
TAU = 2 * math.pi


def note(n):
    """Frequency of a MIDI note number."""
    return 440.0 * 2 ** ((n - 69) / 12)


def env(t, length, attack=0.005, release=None):
    release = length * 0.6 if release is None else release
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def tone(freqs, length, rate=SFX_RATE, shape="sine", glide=0.0, attack=0.005, release=None, vibrato=0.0):
    out = []
    n = int(length * rate)
    phases = [0.0] * len(freqs)
    for i in range(n):
        t = i / rate
        e = env(t, length, attack, release)
        s = 0.0
        for k, f in enumerate(freqs):
            fr = f * (1 + glide * t / length) * (1 + vibrato * math.sin(TAU * 6 * t))
            phases[k] += TAU * fr / rate
            p = phases[k]
            if shape == "sine":
                s += math.sin(p)
            elif shape == "square":
                s += 0.5 if math.sin(p) >= 0 else -0.5
            elif shape == "tri":
                s += 2 / math.pi * math.asin(math.sin(p))
            elif shape == "bell":
                s += math.sin(p) * math.exp(-3 * t) + 0.3 * math.sin(2.76 * p) * math.exp(-6 * t)
        out.append(e * s / max(1, len(freqs)))
    return out


def noise(length, rng, rate=SFX_RATE, cutoff=0.2, attack=0.002, release=None, sweep=0.0):
    out, y = [], 0.0
    n = int(length * rate)
    for i in range(n):
        t = i / rate
        a = min(0.99, max(0.001, cutoff * (1 + sweep * t / length)))
        y += a * (rng.uniform(-1, 1) - y)
        out.append(env(t, length, attack, release) * y * 2)
    return out


def seq(parts, rate=SFX_RATE, gap=0.0):
    out = []
    for p in parts:
        out.extend(p)
        out.extend([0.0] * int(gap * rate))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def arp(notes, step, length, rate=SFX_RATE, shape="bell"):
    out = [0.0] * (int(step * (len(notes) - 1) * rate) + int(length * rate) + 1)
    for k, m in enumerate(notes):
        start = int(k * step * rate)
        for i, v in enumerate(tone([note(m)], length, rate, shape)):
            out[start + i] += v
    return out


def normalise(samples, peak=0.8):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def write(path, samples, rate, peak=0.8):
    samples = normalise(samples, peak)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def music(seed, bars, bpm, key, rate=LONG_RATE):
    """A calm loop: pad chords, a bass line and a pentatonic melody, one chord per bar."""
    rng = random.Random(seed)
    beat = 60 / bpm
    progression = [[0, 4, 7], [-3, 0, 4], [5, 9, 12], [7, 11, 14]]
    total = int(bars * 4 * beat * rate)
    out = [0.0] * total
    penta = [0, 2, 4, 7, 9, 12, 14]

    def add(start, samples, gain):
        for i, v in enumerate(samples):
            j = start + i
            if j < total:
                out[j] += v * gain

    for b in range(bars):
        chord = progression[b % 4] if b % 8 < 4 else progression[(b + 2) % 4]
        t0 = int(b * 4 * beat * rate)
        add(t0, tone([note(key + c) for c in chord], 4 * beat, rate, "tri", attack=0.4, release=1.2), 0.35)
        add(t0, tone([note(key - 12 + chord[0])], 2 * beat, rate, "sine", release=0.8), 0.4)
        add(t0 + int(2 * beat * rate), tone([note(key - 12 + chord[1])], 2 * beat, rate, "sine", release=0.8), 0.3)
        for s in range(8):
            if rng.random() < 0.55:
                m = key + 12 + rng.choice(penta)
                add(t0 + int(s * beat / 2 * rate), tone([note(m)], beat * 0.9, rate, "bell", release=0.6), 0.25)
    return out


def ambience(seed, length, kind, rate=LONG_RATE):
    rng = random.Random(seed)
    base = noise(length, rng, rate, cutoff=0.02 if kind == "wind" else 0.05, attack=1.0, release=1.0)
    out = [v * (0.6 + 0.4 * math.sin(TAU * 0.1 * i / rate)) for i, v in enumerate(base)]
    events = int(length * (1.5 if kind in ("birds", "farm") else 0.6))
    for _ in range(events):
        start = int(rng.uniform(0.5, length - 1.0) * rate)
        if kind in ("birds", "farm"):
            f = rng.uniform(2200, 4200)
            chirp = tone([f], rng.uniform(0.06, 0.14), rate, "sine", glide=rng.uniform(-0.3, 0.4), release=0.05)
        elif kind == "mine":
            chirp = noise(0.25, rng, rate, cutoff=0.3, release=0.2)
        else:
            chirp = tone([rng.uniform(80, 140)], 0.4, rate, "sine", release=0.35)
        for i, v in enumerate(chirp):
            if start + i < len(out):
                out[start + i] += v * 0.25
    return out


def effects(rng):
    C = 60
    return {
        "RandomEventPopup": arp([C + 12, C + 16, C + 19], 0.06, 0.25),
        "RandomEventInstantReward": arp([C + 7, C + 12, C + 16, C + 24], 0.05, 0.3),
        "StartBuildingConstruction": mix(noise(0.18, rng, cutoff=0.4, release=0.15), tone([110], 0.2, glide=-0.3)),
        "StartBuildingConstruction2": seq([noise(0.08, rng, cutoff=0.5, release=0.06)] * 2, gap=0.06),
        "StartBuildingConstruction3": seq([tone([180], 0.07, shape="square", release=0.05)] * 3, gap=0.05),
        "BuildingConstructionFinished": arp([C, C + 4, C + 7, C + 12], 0.08, 0.4),
        "ClaimBuildingUpgrade": arp([C + 5, C + 9, C + 12, C + 17], 0.07, 0.45),
        "ObjectSelection": tone([note(C + 19)], 0.06, shape="sine", release=0.05),
        "ButtonConfirmation": seq([tone([note(C + 12)], 0.05), tone([note(C + 19)], 0.08)]),
        "ButtonCancelation": seq([tone([note(C + 12)], 0.05), tone([note(C + 5)], 0.08)]),
        "FortuneTellerSpawn": tone([note(C + 24), note(C + 31)], 0.6, shape="sine", vibrato=0.02, attack=0.2),
        "FortuneCardSelection": mix(noise(0.12, rng, cutoff=0.15, sweep=3), tone([note(C + 24)], 0.2)),
        "FortuneTellerSelection": arp([C + 19, C + 24, C + 28], 0.05, 0.35),
        "GoldCollect": seq([tone([note(C + 28)], 0.05, shape="bell"), tone([note(C + 33)], 0.15, shape="bell")]),
        "PlayerLevelUp": arp([C, C + 4, C + 7, C + 12, C + 16, C + 19, C + 24], 0.07, 0.5),
        "GasStationBoostProjectileCharge": tone([300], 0.5, shape="tri", glide=1.5, attack=0.3, release=0.05),
        "GasStationBoostProjectileFlight": noise(0.4, rng, cutoff=0.05, attack=0.1, sweep=4),
        "GasStationBoostProjectileHit": mix(noise(0.2, rng, cutoff=0.6), tone([90], 0.25, glide=-0.5)),
        "ButtonListMenu": tone([note(C + 16)], 0.04, shape="tri", release=0.03),
        "TabSelection": tone([note(C + 21)], 0.05, shape="tri", release=0.04),
        "GenericCardItemSelection": seq([tone([note(C + 14)], 0.04), tone([note(C + 21)], 0.05)]),
        "PremiumShopPurchaseSuccessful": arp([C + 12, C + 16, C + 19, C + 24, C + 28], 0.06, 0.5),
        "PremiumShopPurchaseNotSuccessful": seq([tone([note(C + 7)], 0.12, shape="square"),
                                                 tone([note(C + 1)], 0.2, shape="square")]),
        "PremiumShopOpen": mix(arp([C + 19, C + 24, C + 31], 0.04, 0.3), noise(0.3, rng, cutoff=0.1, sweep=2)),
        "DropStashOpenCommon": mix(noise(0.15, rng, cutoff=0.3), arp([C + 12, C + 19], 0.06, 0.3)),
        "DropStashOpenRare": mix(noise(0.2, rng, cutoff=0.3), arp([C + 12, C + 16, C + 19, C + 24], 0.06, 0.4)),
        "DropStashOpenEpic": mix(noise(0.3, rng, cutoff=0.2, sweep=2),
                                 arp([C + 12, C + 16, C + 19, C + 24, C + 28, C + 31], 0.06, 0.6)),
        "PremiumStashOpen": mix(noise(0.3, rng, cutoff=0.15, sweep=3), arp([C + 19, C + 23, C + 26, C + 31], 0.07, 0.6)),
        "StashItemSpecial": arp([C + 16, C + 23], 0.06, 0.3),
        "StashItemCommon": tone([note(C + 19)], 0.15, shape="bell"),
        "StashItemRare": arp([C + 19, C + 26, C + 31], 0.05, 0.35),
        "StashItemBonus": arp([C + 24, C + 28], 0.04, 0.25),
        "PremiumButtonVehicleBoost": mix(tone([200], 0.35, shape="tri", glide=2), noise(0.35, rng, cutoff=0.08)),
        "TutorialStep": tone([note(C + 24)], 0.2, shape="bell"),
        "OrderStarted": seq([tone([note(C + 7)], 0.06), tone([note(C + 12)], 0.1)]),
        "AddVehicleToOrder": tone([note(C + 14)], 0.08, shape="tri"),
        "AddVehicleToOrderError": tone([note(C - 2)], 0.18, shape="square"),
        "CityOrderCompleted": arp([C + 7, C + 12, C + 16, C + 19], 0.08, 0.45),
        "HqOrderCompleted": arp([C, C + 7, C + 12, C + 16, C + 24], 0.09, 0.6),
        "PurchaseVehicle": mix(tone([140], 0.4, shape="square", glide=0.6, release=0.2), arp([C + 12, C + 19], 0.1, 0.3)),
        "TapBoostCar1": tone([320], 0.18, shape="tri", glide=0.8),
        "TapBoostCar2": tone([360], 0.2, shape="tri", glide=0.9),
        "TapBoostCar3": tone([290], 0.16, shape="tri", glide=1.0),
        "CrateSinglePickUp1": tone([note(C + 9)], 0.07, shape="tri", glide=0.3),
        "CrateSinglePickUp2": tone([note(C + 11)], 0.07, shape="tri", glide=0.35),
        "CrateColliding": mix(noise(0.06, rng, cutoff=0.5, release=0.05), tone([130], 0.08, release=0.07)),
        "CrateProductDelivered": arp([C + 12, C + 19], 0.05, 0.2),
        "MinigameCollect": arp([C + 16, C + 19, C + 24], 0.05, 0.25),
        "MinigameLuckyCollect": arp([C + 19, C + 24, C + 28, C + 31], 0.05, 0.35),
        "MinigameRareCollect": arp([C + 12, C + 19, C + 24, C + 31], 0.06, 0.45),
        "MinigameSkip": mix(noise(0.25, rng, cutoff=0.1, sweep=3), tone([note(C + 24)], 0.2)),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "Audio"))
    args = parser.parse_args()
    for sub in ("SFX", "Music", "Ambience"):
        os.makedirs(os.path.join(args.out, sub), exist_ok=True)
    rng = random.Random(1)
    for name, samples in effects(rng).items():
        write(os.path.join(args.out, "SFX", name + ".wav"), samples, SFX_RATE)
    write(os.path.join(args.out, "Music", "BackgroundMusic1.wav"), music(11, 36, 96, 57), LONG_RATE, 0.7)
    write(os.path.join(args.out, "Music", "BackgroundMusic2.wav"), music(12, 32, 84, 53), LONG_RATE, 0.7)
    for name, kind, seed, length in (("Ambience1", "birds", 21, 24), ("Ambience2", "wind", 22, 30),
                                     ("WarehouseAmbience", "warehouse", 23, 12), ("FarmAmbience", "farm", 24, 12),
                                     ("MineAmbience", "mine", 25, 12)):
        write(os.path.join(args.out, "Ambience", name + ".wav"), ambience(seed, length, kind), LONG_RATE, 0.5)


if __name__ == "__main__":
    main()

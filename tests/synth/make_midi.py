#!/usr/bin/env python3
"""Writes the standard MIDI file that the MIDI file player tests play.

    make_midi.py OUT          format 1, division 96, tempo 500000 us per quarter (120 BPM)
    make_midi.py OUT --plain  format 0, division 48, no tempo event

Format 1 file: track 1 sets the tempo and controller 7 of channel 0 to 100 at tick 0 and ends at
tick 48; track 2 (channel 0) plays key 60 (velocity 100) from tick 0, ended by a note-off of velocity
64 at tick 96; key 64 (velocity 90) from tick 96, ended by a note-on of velocity 0 at tick 192; a pitch
bend of data 0, 64 at tick 200; the track ends at tick 384.

Format 0 file: one track, key 60 (velocity 100) from tick 0 to tick 96, ending at tick 192.
"""
import struct
import sys


def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events):
    """events: (absolute tick, event bytes) in time order."""
    data = b""
    last = 0
    for tick, ev in events:
        data += varlen(tick - last) + ev
        last = tick
    return b"MTrk" + struct.pack(">I", len(data)) + data


END = b"\xff\x2f\x00"


def full():
    tempo = b"\xff\x51\x03" + struct.pack(">I", 500000)[1:]
    conductor = [(0, tempo), (0, bytes([0xB0, 7, 100])), (48, END)]
    notes = [
        (0, bytes([0x90, 60, 100])),
        (96, bytes([0x80, 60, 64])),
        (96, bytes([0x90, 64, 90])),
        (192, bytes([0x90, 64, 0])),
        (200, bytes([0xE0, 0, 64])),
        (384, END),
    ]
    return b"MThd" + struct.pack(">IHHH", 6, 1, 2, 96) + track(conductor) + track(notes)


def plain():
    notes = [(0, bytes([0x90, 60, 100])), (96, bytes([0x80, 60, 0])), (192, END)]
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 48) + track(notes)


def main():
    if len(sys.argv) < 2:
        sys.stderr.write("usage: make_midi.py OUT [--plain]\n")
        return 2
    data = plain() if "--plain" in sys.argv[2:] else full()
    with open(sys.argv[1], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the seeds of fuzz_print_file.

    make_print_file_seeds.py [TEXT.lcp BINARY.lcp]

The seeds are the target's input: a form byte (0 text, 1 binary), then the
file. Small made-up files, one for each kind of crafted file that once went
wrong, are always written: a plate no printer has (text and binary), a
binary body cut short inside a record, one ending inside an M117 text,
lines ending in CR alone, and files cheap to read but dear to draw (many
one-move layers, moves without a layer mark, many short binary segments). TEXT.lcp and BINARY.lcp, when given, are one small
slice in both forms (lumacast-slice-bench --out ..., once with --binary):
the text file as it is, its saved copy (CR LF, the two plate images after
the last line), and the binary file's body unscrambled, whole and cut into
its first records.
"""
import os
import struct
import sys

MAGIC = b"TARVO - PRINT"
PRINTGUID = bytes([0x4c, 0x75, 0x6d, 0x61, 0x63, 0x61, 0x73, 0x74,
                   0x2d, 0x4c, 0x43, 0x50, 0x2d, 0x62, 0x69, 0x6e])
XORPREKEY = bytes([0x9e, 0x37, 0x79, 0xb9, 0x7f, 0x4a, 0x7c, 0x15,
                   0xf3, 0x9c, 0xc0, 0x60, 0x5c, 0xed, 0xc8, 0x34])
HEADER = len(MAGIC) + len(PRINTGUID)


def key(size):
    k = []
    for j in range(16):
        k += [PRINTGUID[j], XORPREKEY[j]]
    return bytes((k[i] + ((size >> (8 * (i % 8))) & 0xff)) & 0xff for i in range(32))


def plain_body(data):
    assert data[:len(MAGIC)] == MAGIC and data[len(MAGIC):HEADER] == PRINTGUID
    k = key(len(data))
    return bytes(b ^ k[i % 32] for i, b in enumerate(data[HEADER:]))


def size_field(n):
    return str(n).encode()[:8].ljust(8, b"\0")


def saved_copy(text):
    lines = text.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    gray = b"BM gray\nG1 X5\n"
    red = b"BM red\rM714 T1\n"
    return (b"".join(line.rstrip(b"\r") + b"\r\n" for line in lines) + b"M715\n;" + gray + b"\nM716 L"
            + size_field(len(gray)) + b";" + red + b"\nM717 L" + size_field(len(red)))


def record(letter, number, words=(), tool=None):
    """A binary code record: head (word count), letter, number, words."""
    out = bytes([1 + len(words) + (tool is not None), ord(letter) - 64]) + struct.pack("<H", number)
    for word, value in words:
        out += bytes([ord(word) - 64]) + struct.pack("<f", value)
    if tool is not None:
        out += bytes([ord("T") - 64]) + struct.pack("<H", tool)
    return out


def layer(number):
    return b"\xff\x01" + struct.pack("<i", number)


def message(text):
    return record("M", 117) + text + b"\0"


def binary_layers(count):
    return b"".join(layer(n) + record("G", 0, [("Z", 0.1 * (n + 1))]) + record("G", 1, [("X", 5.0 + n), ("Y", 3.0)])
                    for n in range(count))


def text_layers(count, end):
    return b"".join(b";LAYER:%d%sG0 X0 Y0 Z%.1f%sG1 X%d Y3 E%d%s" % (n, end, 0.1 * (n + 1), end, 5 + n, n + 1, end)
                    for n in range(count))


def made_up_seeds():
    huge_plate = [("X", 1e38), ("Y", 1e38), ("Z", 1e38), ("D", 0.05)]
    cut = binary_layers(3) + record("G", 1, [("X", 9.0), ("Y", 4.0)])
    return {
        "huge_plate_text": b"\0M5001 X1e38 Y1e38 Z1e38 D0.05\n" + text_layers(3, b"\n"),
        "huge_plate_binary": b"\1" + record("M", 5001, huge_plate) + binary_layers(3),
        "binary_body_cut_short": b"\1" + cut[:-3],
        "binary_ends_inside_message": b"\1" + binary_layers(3) + message(b"no end")[:-1],
        "cr_line_ends": b"\0" + text_layers(6, b"\r"),
        "one_move_layers": b"\0" + b"".join(b";LAYER:%d\nG1 X%d Y1\n" % (n, n & 1) for n in range(1500)),
        "moves_without_layer_marks": b"\0" + b"".join(b"G1 X%d Y%d E%d\n" % (m % 7, m % 5, m) for m in range(1500)),
        "short_segments_binary": b"\1" + b"".join(
            layer(n) + b"".join(record("G", 1, [("X", float(m % 7)), ("Y", float(m % 5)), ("E", float(n * 60 + m))])
                                for m in range(60)) for n in range(20)),
    }


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_print_file")
    os.makedirs(folder, exist_ok=True)
    seeds = made_up_seeds()
    if len(sys.argv) == 3:
        text = open(sys.argv[1], "rb").read()
        body = plain_body(open(sys.argv[2], "rb").read())
        seeds.update({
            "small_slice_text": b"\0" + text,
            "small_slice_saved_copy": b"\0" + saved_copy(text),
            "small_slice_binary_body": b"\1" + body,
            "binary_body_first_records": b"\1" + body[:400],
        })
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

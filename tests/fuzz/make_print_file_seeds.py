#!/usr/bin/env python3
"""Writes the seeds of fuzz_print_file from print files the slicer wrote.

    make_print_file_seeds.py TEXT.lcp BINARY.lcp

TEXT.lcp and BINARY.lcp are one small slice in both forms
(lumacast-slice-bench --out ..., once with --binary). The seeds are the
target's input: a form byte (0 text, 1 binary), then the text file as it is,
its saved copy (CR LF, the two plate images after the last line), and the
binary file's body unscrambled, whole and cut into its first records.
"""
import os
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


def main():
    text = open(sys.argv[1], "rb").read()
    body = plain_body(open(sys.argv[2], "rb").read())
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_print_file")
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "small_slice_text": b"\0" + text,
        "small_slice_saved_copy": b"\0" + saved_copy(text),
        "small_slice_binary_body": b"\1" + body,
        "binary_body_first_records": b"\1" + body[:400],
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

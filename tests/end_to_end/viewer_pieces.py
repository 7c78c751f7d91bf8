#!/usr/bin/env python3
"""Pieces of art made for the viewer's tests and benchmarks.

  viewer_pieces.py pack DIR          DIR/pack/ (a folder) and DIR/pack.zip of the same
                                     files: FILE_ID.DIZ, a piece 70 rows tall, one 160
                                     columns wide, one with iCE colours in its SAUCE
  viewer_pieces.py looks DIR         DIR/looks/: a piece whose SAUCE asks for 8-dot
                                     letters, and one that asks for the legacy aspect
  viewer_pieces.py xbin ROWS FILE    an XBin of 160 columns and ROWS rows, each row
                                     unlike the one before it
"""

import struct
import sys
import zipfile
from pathlib import Path

# SAUCE's data types and the flags of TFlags.
CHARACTER, BINARY_TEXT = 1, 5
ICE_COLOURS = 0x01
EIGHT_DOTS = 0x02     # letter spacing 01
LEGACY_ASPECT = 0x08  # aspect ratio 01


def sauce(data_type, file_type, width, rows, title="", flags=0, size=0):
    """A SAUCE record with the end-of-file mark before it."""
    def field(text, length):
        return text.encode("cp437").ljust(length, b" ")

    record = (b"SAUCE00" + field(title, 35) + field("Someone", 20) + field("Group", 20) + b"20270104" +
              struct.pack("<IBBHHHHBB", size, data_type, file_type, width, rows, 0, 0, 0, flags) + bytes(22))
    assert len(record) == 128
    return b"\x1a" + record


def tall_ansi(rows):
    """ "row N" on each row, in a colour of its own, its last row saying so."""
    lines = [f"\x1b[{31 + row % 7}mrow {row}" + (" LAST ROW" if row == rows else "") for row in range(1, rows + 1)]
    body = "\r\n".join(lines).encode("ascii") + b"\x1b[0m\r\n"
    return body + sauce(CHARACTER, 1, 80, rows, "Tall", size=len(body))


def wide_binary(rows=25, columns=160, flags=0, title="Wide"):
    """Cells that tell their column: its number's last digit, a colour for each ten,
    and the last column a white-on-red ">"."""
    cells = bytearray()
    for row in range(rows):
        for column in range(columns):
            if column == columns - 1:
                cells += b">\x4f"
            else:
                cells += bytes([ord("0") + (column + 1) % 10, 1 + (column // 10 + row) % 15])
    return bytes(cells) + sauce(BINARY_TEXT, columns // 2, 0, 0, title, flags, len(cells))


def ice_ansi():
    """Bright backgrounds, which blink without the record's iCE flag."""
    body = (b"\x1b[5;44;37m bright blue ground \x1b[0m\r\n\x1b[5;47;30m bright grey ground \x1b[0m\r\n")
    return body + sauce(CHARACTER, 1, 80, 2, "Ice", flags=ICE_COLOURS, size=len(body))


def three_pieces():
    return {
        "FILE_ID.DIZ": b"A pack of three\r\nfor the tests\r\n",
        "a-tall.ans": tall_ansi(70),
        "b-wide.bin": wide_binary(),
        "c-ice.ans": ice_ansi(),
    }


def two_looks():
    return {
        "a-eight.bin": wide_binary(25, 80, EIGHT_DOTS, "Eight dots"),
        "b-aspect.bin": wide_binary(25, 80, LEGACY_ASPECT, "Tall pixels"),
    }


def xbin(rows, columns=160):
    cells = bytearray()
    for row in range(rows):
        text = f" row {row + 1} ".encode("ascii")
        for column in range(columns):
            character = text[column] if column < len(text) else 0xB0 + (row + column) % 3
            cells += bytes([character, 1 + (row * 7 + column // 8) % 15])
    header = b"XBIN\x1a" + struct.pack("<HHBB", columns, rows, 16, 0)
    return header + bytes(cells)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "pack":
        out = Path(sys.argv[2])
        (out / "pack").mkdir(parents=True, exist_ok=True)
        with zipfile.ZipFile(out / "pack.zip", "w", zipfile.ZIP_DEFLATED) as pack:
            for name, data in three_pieces().items():
                (out / "pack" / name).write_bytes(data)
                pack.writestr(name, data)
    elif len(sys.argv) == 3 and sys.argv[1] == "looks":
        out = Path(sys.argv[2]) / "looks"
        out.mkdir(parents=True, exist_ok=True)
        for name, data in two_looks().items():
            (out / name).write_bytes(data)
    elif len(sys.argv) == 4 and sys.argv[1] == "xbin":
        Path(sys.argv[3]).write_bytes(xbin(int(sys.argv[2])))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()

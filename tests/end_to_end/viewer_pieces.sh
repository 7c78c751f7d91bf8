# Pieces of art whose every row is known, for the end-to-end tests of the viewer.
# Source this file, then call MakeViewerPieces DIR: DIR/pieces/ holds
#   a-tall.ans  70 rows, "row N" on row N (from 1), "last row" after row 70's;
#   b-wide.bin  160 columns by 25 rows, each "left N" at column 1 and "right N" ending
#               at column 160, its SAUCE record saying so;
#   c-ice.ans   "ICY" on a bright blue background, its SAUCE record titled "Icy
#               piece" with the iCE flag;
# and DIR/pack.zip the same three files.
MakeViewerPieces() {
  mkdir -p "$1/pieces"
  python3 - "$1" <<'EOF'
import pathlib, struct, sys, zipfile

folder = pathlib.Path(sys.argv[1])

def sauce(title, data_type, file_type, width, height, flags, size):
    # The 128-byte record after the end-of-file mark: fields space-padded, numbers
    # little-endian.
    def text(value, length):
        return value.encode("ascii").ljust(length, b" ")
    return (b"\x1aSAUCE00" + text(title, 35) + text("Tester", 20) + text("Tests", 20) + b"20240501" +
            struct.pack("<IBBHHHHBB", size, data_type, file_type, width, height, 0, 0, 0, flags) +
            b"\0" * 22)

def sauced(body, title, data_type, file_type, width, height, flags=0):
    return body + sauce(title, data_type, file_type, width, height, flags, len(body))

tall = "".join(f"\x1b[0;{31 + row % 7}mrow {row}" + (" last row" if row == 70 else "") + "\r\n"
               for row in range(1, 71)).encode("ascii")
wide = bytearray()
for row in range(1, 26):
    left, right = f"left {row}", f"right {row}"
    line = left + "." * (160 - len(left) - len(right)) + right
    for character in line:
        wide += bytes([ord(character), 0x1F])
# A binary text's file type is half its width.
ice = b"\x1b[0;1;5;44mICY\x1b[0m plain\r\n"
pieces = {
    "a-tall.ans": sauced(tall, "Tall piece", 1, 1, 80, 70),
    "b-wide.bin": sauced(bytes(wide), "Wide piece", 5, 80, 0, 0),
    "c-ice.ans": sauced(ice, "Icy piece", 1, 1, 80, 1, flags=1),
}
with zipfile.ZipFile(folder / "pack.zip", "w", zipfile.ZIP_DEFLATED) as pack:
    for name, data in pieces.items():
        (folder / "pieces" / name).write_bytes(data)
        pack.writestr(name, data)
EOF
}

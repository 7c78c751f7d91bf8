# Pictures whose every cell is known, for the end-to-end tests of the terminal and
# of the speaker: whole screens of 80x25 cells in the colour adapter's video buffer.
# Source this file, then call MakeTestPictures DIR.

# MakePicture FILE FILL [ROW ATTRIBUTE TEXT]...: a MemoryImage of 4000 bytes for
# B800:0000, every cell a blank in attribute FILL (two hex digits) but TEXT, whose
# bytes are CP437 codes, written from column 1 of ROW (from 1) in ATTRIBUTE.
MakePicture() {
  local file=$1 fill=$((16#$2))
  shift 2
  local -a codes attributes
  local cell
  for ((cell = 0; cell < 2000; cell++)); do
    codes[cell]=32
    attributes[cell]=$fill
  done
  local LC_ALL=C
  while (($# >= 3)); do
    local row=$1 attribute=$((16#$2)) text=$3 column
    shift 3
    for ((column = 0; column < ${#text}; column++)); do
      printf -v 'codes[(row - 1) * 80 + column]' '%d' "'${text:column:1}"
      attributes[(row - 1) * 80 + column]=$attribute
    done
  done
  # Marker FDh, segment B800h, offset 0, length 4000 (0FA0h), all low byte first.
  local bytes='\375\000\270\000\000\240\017' escaped
  for ((cell = 0; cell < 2000; cell++)); do
    printf -v escaped '\\%03o\\%03o' "${codes[cell]}" "${attributes[cell]}"
    bytes+=$escaped
  done
  printf '%b' "$bytes" > "$file"
}

# demo1.pic: grey on blue, a yellow title on row 5 and a white-on-red double box
# (CP437 C9h CDh BBh) on row 7. demo2.pic: black on green with a white title on row 5.
MakeTestPictures() {
  local dir=$1
  mkdir -p "$dir"
  MakePicture "$dir/demo1.pic" 17 5 1E "FIRST PICTURE" 7 4F $'\xC9\xCD\xCD\xCD\xCD\xBB'
  MakePicture "$dir/demo2.pic" 20 5 2F "SECOND PICTURE"
}

# MakeHostilePicture FILE KIND: FILE, a picture made to defeat the machine. KIND is one
# of
#   keyboard_loop   INT EFh pointed at the run-time's keyboard hook, which passes
#                   each key on through INT EFh: it recurses on the first key
#   timer_loop      INT 1Ch pointed at the BIOS timer entry, which calls INT 1Ch:
#                   it recurses on the first tick
#   failing_report  INT 10h pointed at the run-time's overflow hook: the report of
#                   the error it raises raises again
#   endless_keys    the key ring's head at 001Eh and its tail at 001Fh, which never
#                   meet: Esc would be typed for good, and the program never waits
#   key_ring_outside  the key ring's head at 001Eh and its tail at 0001h, outside
#                   it: never empty nor full, it would give blank words for good,
#                   each refused with two tones
#   keys_from_nowhere  INT 16h pointed at the BIOS's lone IRET: every call hands
#                   back its registers as a key
#   keyboard_wedge  INT EFh pointed at the BIOS's lone IRET: the first key's IRQ 1
#                   never ends, and no key comes after it
#   timer_wedge     INT F0h pointed at the BIOS's lone IRET: the first system tick
#                   of a tone (a refused key's) never ends, with the speaker on
#   break_ignored   INT 1Bh pointed at the BIOS's lone IRET: the program never hears
#                   of a Ctrl-Break
MakeHostilePicture() {
  local file=$1 kind=$2 bytes
  case $kind in
    keyboard_loop) bytes='\375\000\000\274\003\004\000\140\001\033\001' ;;
    timer_loop) bytes='\375\000\000\160\000\004\000\245\376\000\360' ;;
    failing_report) bytes='\375\000\000\100\000\004\000\020\001\033\001' ;;
    keyboard_wedge) bytes='\375\000\000\274\003\004\000\123\377\000\360' ;;
    timer_wedge) bytes='\375\000\000\300\003\004\000\123\377\000\360' ;;
    break_ignored) bytes='\375\000\000\154\000\004\000\123\377\000\360' ;;
    key_ring_outside) bytes='\375\100\000\032\000\004\000\036\000\001\000' ;;
    keys_from_nowhere) bytes='\375\000\000\130\000\004\000\123\377\000\360' ;;
    endless_keys)
      bytes='\375\100\000\032\000\044\000\036\000\037\000'
      local slot
      for ((slot = 0; slot < 16; slot++)); do bytes+='\033\001'; done
      ;;
    *) return 1 ;;
  esac
  mkdir -p "$(dirname "$file")"
  printf '%b' "$bytes" > "$file"
}

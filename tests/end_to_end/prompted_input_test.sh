#!/usr/bin/env bash
# The two prompts of the show, headless on the real program: both pictures in turn, the
# prompt on row 24 with the typing from column 16, the reply, the redo and overflow
# answers, the scroll when the typing reaches the right edge, and a break typed ahead
# while a picture loads.
#   prompted_input_test.sh SLIDESHOW PICTURES
# PICTURES holds demo1.pic and demo2.pic, whole 80x25 screens for B800:0000; while it
# lacks them the test pictures of test_pictures.sh stand in.
set -uo pipefail

binary=$(realpath "$1")
pictures=$2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

if [[ ! -f $pictures/demo1.pic || ! -f $pictures/demo2.pic ]]; then
  # shellcheck source=test_pictures.sh
  source "$here/test_pictures.sh"
  pictures=$work/pictures
  MakeTestPictures "$pictures"
fi
for picture in "$pictures/demo1.pic" "$pictures/demo2.pic"; do
  # Marker FDh, segment B800h, offset 0, length 4000, low bytes first.
  if [[ $(od -An -tx1 -N7 "$picture" | tr -d ' \n') != fd00b80000a00f ]]; then
    echo "FAIL: $picture is not a whole screen for B800:0000"
    exit 1
  fi
done

report="$work/report.json"
# Show KEYS [OPTION...]: runs the show headless; the report lands in $report and the
# exit status in $status.
Show() {
  local keys=$1
  shift
  "$binary" --headless --dir "$pictures" --keys "$keys" --report "$report" "$@" > /dev/null
  status=$?
}

Fail() {
  echo "FAIL [$name]: $1"
  failures=$((failures + 1))
}
# Expect FILTER EXPECTED: the jq filter's compact output on the report.
Expect() {
  local actual
  actual=$(jq -c "$1" "$report")
  [[ $actual == "$2" ]] || Fail "$1 is $actual, not $2"
}
ExpectStatus() { [[ $status == "$1" ]] || Fail "exit status $status, not $1"; }
# Rows' text without trailing blanks, rows counted from 1.
Row() { echo "(.text[$(($1 - 1))] | sub(\" +$\"; \"\"))"; }
Rows() {
  local filter="[" row
  for row in "$@"; do filter+="$(Row "$row"),"; done
  echo "${filter%,}]"
}
# Cells of the screen (character then attribute, as the report's hex) against cells
# of a picture: ExpectCells FIRST-ROW LAST-ROW PICTURE FIRST-PICTURE-ROW [FROM-COLUMN].
ExpectCells() {
  local first=$1 last=$2 picture=$3 from=$4 column=${5:-1} row expected actual
  for ((row = first; row <= last; row++, from++)); do
    expected=$(od -An -tx1 -v -j $((7 + (from - 1) * 160 + (column - 1) * 2)) -N $(((81 - column) * 2)) \
               "$picture" | tr -d ' \n' | tr a-f A-F)
    actual=$(jq -r ".cells[$((row - 1))][$(((column - 1) * 4)):]" "$report")
    [[ $actual == "$expected" ]] || Fail "row $row from column $column is not row $from of $(basename "$picture")"
  done
}
# Cells in attribute 07h that TEXT gives, as the program writes and blanks them.
TextCells() {
  local text=$1 i
  for ((i = 0; i < ${#text}; i++)); do printf '%02X07' "'${text:i:1}"; done
}
Blank() { TextCells "$(printf '%80s' '')"; }

name="the whole show: {Enter} at the first prompt, 12.5 at the second"
Show '{Enter}12.5{Enter}'
ExpectStatus 0
Expect .endStatus 0
Expect .reply '"00004884"'
Expect '[.dosCalls[] | select(. == "0F")] | length' 2
# The second picture, moved up by the end of the answered line and the end of the
# program; the prompt and the typing on what was row 24, the rest of that row the
# picture's.
ExpectCells 1 21 "$pictures/demo2.pic" 3
Expect '.cells[21][:76]' "\"$(TextCells 'press any key? 12.5')\""
ExpectCells 22 22 "$pictures/demo2.pic" 24 20
Expect '.cells[22:24]' "[\"$(Blank)\",\"$(Blank)\"]"
ExpectCells 25 25 "$pictures/demo2.pic" 25
Expect .cursor '{"column":1,"row":24,"start":6,"stop":7,"visible":true}'

name="the first picture is under the first prompt"
Show ''
ExpectStatus 3
ExpectCells 1 21 "$pictures/demo1.pic" 3
Expect "$(Rows 22 23 24)" '["press any key?","*Break*",""]'
Expect '.cells[21][:60]' "\"$(TextCells 'press any key? ')\""
ExpectCells 22 22 "$pictures/demo1.pic" 24 16
ExpectCells 25 25 "$pictures/demo1.pic" 25

name="the second picture replaces it under the second prompt"
Show '{Enter}'
ExpectStatus 3
ExpectCells 1 21 "$pictures/demo2.pic" 3
Expect "$(Rows 22 23 24)" '["press any key?","*Break*",""]'

name="the echo that reaches the right edge of row 24 scrolls the picture"
zeros=$(printf '0%.0s' {1..65})
Show "${zeros}12"
ExpectCells 1 20 "$pictures/demo1.pic" 4
Expect "$(Rows 21 22 23 24)" "[\"press any key? $zeros\",\"12\",\"*Break*\",\"\"]"

name="bad lines are asked for again, an overflow says so first"
Show '1E39{Enter}abc{Enter}1,2{Enter}7'
Expect "$(Rows 15 16 17 18 19 20 21 22 23 24)" \
  '["press any key? 1E39","Overflow","?Redo from start","press any key? abc","?Redo from start","press any key? 1,2","?Redo from start","press any key? 7","*Break*",""]'

name="an answer after a redo is the one stored"
Show '1E39{Enter}7{Enter}{Enter}'
ExpectStatus 0
Expect .reply '"00000000"'
Show '{Enter}1E39{Enter}7{Enter}'
Expect .reply '"00006083"'

for key in '{Ctrl-Break}' '{Ctrl-C}'; do
  name="$key typed ahead while the first picture loads stops at the first key read"
  Show '' --typeahead "${key}12{Enter}"
  ExpectStatus 3
  Expect .endStatus 3
  Expect .reply '"00000000"'
  Expect "$(Rows 22 23 24)" '["press any key?","*Break*",""]'
done

if ((failures > 0)); then exit 1; fi
echo "PASS [prompted input]"

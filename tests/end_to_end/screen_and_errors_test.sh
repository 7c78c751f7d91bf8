#!/usr/bin/env bash
# The screen, the tones, the error report and the break stop as the headless report
# of the real program shows them.
#   screen_and_errors_test.sh SLIDESHOW
set -uo pipefail

binary=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Pictures that change nothing on the screen: one byte, the attribute that the bottom
# line's last cell already has, so that the text the program writes stands alone.
mkdir -p "$work/empty" "$work/blank"
printf '\375\000\270\237\017\001\000\007' > "$work/blank/demo1.pic"
cp "$work/blank/demo1.pic" "$work/blank/demo2.pic"

# Show DIR KEYS [OPTION...]: runs the show headless; the report lands in $report and
# the exit status in $status.
report="$work/report.json"
Show() {
  local dir=$1 keys=$2
  shift 2
  "$binary" --headless --dir "$dir" --keys "$keys" --report "$report" "$@" > /dev/null
  status=$?
}

# Expect NAME JQ-FILTER EXPECTED: the filter's compact output on the report.
Expect() {
  local name=$1 filter=$2 expected=$3 actual
  actual=$(jq -c "$filter" "$report")
  if [[ $actual != "$expected" ]]; then
    echo "FAIL [$name]: $filter is $actual, not $expected"
    failures=$((failures + 1))
  fi
}
ExpectStatus() {
  if [[ $status != "$2" ]]; then
    echo "FAIL [$1]: exit status $status, not $2"
    failures=$((failures + 1))
  fi
}
# A row's text without its trailing blanks, rows counted from 1.
Row() { echo "(.text[$(($1 - 1))] | sub(\" +$\"; \"\"))"; }

name="a failed load is reported in line 10 with an empty row below"
Show "$work/empty" ''
ExpectStatus "$name" 3
Expect "$name" .endStatus 3
Expect "$name" "[$(Row 1), $(Row 2), $(Row 3)]" '["","File not found in line 10",""]'
Expect "$name" .cursor '{"column":1,"row":4,"start":6,"stop":7,"visible":true}'
Expect "$name" .videoMode 3
Expect "$name" '.cells[24]' "\"$(printf '0007%.0s' {1..80})\""

name="a graphics mode found at start gives the text mode of its width"
Show "$work/empty" '' --video-mode 4
Expect "$name" '[.videoMode, .width]' '[0,40]'
Expect "$name" "$(Row 2)" '"File not found in line 10"'

for key in '{Ctrl-Break}' '{Ctrl-C}'; do
  name="$key at the first prompt stops the show with *Break* on a row of its own"
  Show "$work/blank" "$key"
  ExpectStatus "$name" 3
  Expect "$name" .endStatus 3
  Expect "$name" "[$(Row 22), $(Row 23), $(Row 24)]" '["press any key?","*Break*",""]'
  Expect "$name" .cursor '{"column":1,"row":24,"start":6,"stop":7,"visible":true}'
done

name="two bells typed at a prompt give two tones one after the other"
Show "$work/blank" '{Ctrl-G}{Ctrl-G}{Enter}{Enter}{Enter}'
ExpectStatus "$name" 0
Expect "$name" .tones '[{"hz":800,"ms":219.7},{"hz":800,"ms":219.7}]'

name="a refused key sounds 1000 Hz, then 500 Hz"
Show "$work/blank" '{Up}{Enter}{Enter}'
ExpectStatus "$name" 0
Expect "$name" .tones '[{"hz":1000,"ms":54.9},{"hz":500,"ms":54.9}]'

if ((failures > 0)); then exit 1; fi
echo "PASS [screen and errors]"

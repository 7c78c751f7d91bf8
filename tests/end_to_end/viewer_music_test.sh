#!/usr/bin/env bash
# ANSI music in the headless viewer: a table of music strings, each in a piece
# between two words, and the tones their notes name (pitch in Hz, length in ms) in
# the report; the legato ones, whose tones follow each other, measured in --wav
# with sox too. The words show with nothing between them.
#   viewer_music_test.sh SLIDESHOW-PICTURE
set -euo pipefail

binary=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL [viewer music]: $*"
  exit 1
}

# shellcheck source=measure_tones.sh
source "$here/measure_tones.sh"

# name | the string after ESC[ up to 0Eh | legato (its tones measured in the WAV) |
# the tones: Hz and ms each, the pitches as equal temperament has them. The WAV's
# are measured where one tone's pitch is far from the next's (sox tells tones
# apart by a change of more than 40%).
cases=(
  "a scale of eighths in the foreground|MFT120O4L8CDEFGAB|no|523.25 218.75 587.33 218.75 659.26 218.75 698.46 218.75 783.99 218.75 880 218.75 987.77 218.75"
  "legato quarters: the A of 440 Hz and an octave up|MLO3L4A>A|yes|440 500 880 500"
  "ESC[N, tempo 60, a half note sounds 7/8|NT60O2L2C|no|130.81 1750"
  "staccato, a dotted sixteenth|MSO5L16C.|no|1046.5 140.63"
  "legato sharps and flats|MLO4C#O2D-O4E+|yes|554.37 500 138.59 500 698.46 500"
  "notes by number and a pause|MLN46P4N58|no|440 500 880 500"
  "> and < and a note's own length|MLO3A8>A8<<A8|yes|440 250 880 250 220 250"
)

# ExpectTones NAME EXPECTED WHAT HZ_SLACK HZ_SHARE MS_SLACK: the tones on standard
# input ("Hz ms" a line) are the EXPECTED ones, each pitch within HZ_SLACK Hz plus
# HZ_SHARE of it, each length within MS_SLACK ms.
ExpectTones() {
  awk -v name="$1" -v expected="$2" -v what="$3" -v hzSlack="$4" -v hzShare="$5" -v msSlack="$6" '
    function off(value, slack) { return value < -slack || value > slack }
    BEGIN { count = split(expected, want, " ") / 2 }
    { hz[NR] = $1; ms[NR] = $2 }
    END {
      if (NR != count) { printf "%s: %d tones %s, %d named\n", name, NR, what, count; exit 1 }
      for (i = 1; i <= count; i++) {
        if (off(hz[i] - want[2 * i - 1], hzSlack + hzShare * want[2 * i - 1]) || off(ms[i] - want[2 * i], msSlack)) {
          printf "%s: tone %d %s %s Hz %s ms, the note %s Hz %s ms\n", name, i, what, hz[i], ms[i], want[2 * i - 1],
            want[2 * i]
          exit 1
        }
      }
    }'
}

for entry in "${cases[@]}"; do
  IFS='|' read -r name music legato expected <<<"$entry"
  printf 'before\033[%s\016after' "$music" > "$work/music.ans"
  "$binary" view --headless --keys '' --report "$work/report.json" --wav "$work/music.wav" "$work/music.ans" \
    > /dev/null || fail "$name: the viewer ended with status $?"
  [[ $(jq -r '.text[0]' "$work/report.json" | sed 's/ *$//') == beforeafter ]] ||
    fail "$name: the music shows as text: $(jq -r '.text[0]' "$work/report.json")"
  reported=$(jq -r '.tones[] | "\(.hz) \(.ms)"' "$work/report.json")
  # The report's pitch is the timer's divisor's, within 1 Hz of the note's; its
  # length rounded to a tenth of a millisecond.
  ExpectTones "$name" "$expected" reported 1 0 0.1 <<<"$reported" ||
    fail "the report's tones: $(tr '\n' ';' <<<"$reported")"
  [[ $(soxi -t "$work/music.wav") == wav ]] || fail "$name: no WAV file"
  if [[ $legato == yes ]]; then
    # A low tone's last wave, cut short where the next begins, measures as a tone of
    # a few ms between them: no note.
    measured=$(MeasureTones "$work/music.wav" | awk '$2 >= 5')
    ExpectTones "$name" "$expected" measured 0 0.01 3 <<<"$measured" ||
      fail "the WAV's tones: $(tr '\n' ';' <<<"$measured")"
  fi
done
echo "PASS [viewer music]"

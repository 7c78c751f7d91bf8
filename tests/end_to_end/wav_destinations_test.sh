#!/usr/bin/env bash
# The same run's --wav sound to each kind of destination, read with sox: a valid
# mono 16-bit WAV file everywhere, with the same samples as in a new regular file.
# A regular file gets the sizes in its header; a pipe a header of unknown size that
# sox reads to the end without a warning.
#   wav_destinations_test.sh SLIDESHOW
set -euo pipefail

binary=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL [wav destinations]: $*"
  exit 1
}

# shellcheck source=test_pictures.sh
source "$here/test_pictures.sh"
MakeTestPictures "$work/pictures"

# Two refused keys, with the silence of the typist's waits around them.
Run() {
  "$binary" --headless --dir "$work/pictures" --keys '{Up}{Enter}{Up}{Up}{Enter}' "$@"
}

# Samples FILE: the samples of a valid mono 16-bit WAV file, raw, to standard output.
Samples() {
  [[ $(soxi -t "$1") == wav && $(soxi -c "$1") == 1 && $(soxi -b "$1") == 16 ]] ||
    fail "$1 is not a mono 16-bit WAV file: $(soxi "$1" 2>&1)"
  sox "$1" -t raw -
}

Run --wav "$work/new.wav" > /dev/null || fail "a new file: status $?"
Samples "$work/new.wav" > "$work/expected.raw"
(($(stat -c %s "$work/expected.raw") > 10000)) || fail "the run made next to no sound"

# Each destination: a name, and the commands that run the show and leave what it
# wrote in $work/got.wav.
destinations=(
  "a file replaced read-only keeps its mode"
  'echo before > "$work/got.wav"; chmod 444 "$work/got.wav"; Run --wav "$work/got.wav" > /dev/null &&
   [[ $(stat -c %a "$work/got.wav") == 444 ]]'
  "a pipe read by sox as it goes, without a warning"
  'Run --wav - | sox -t wav - "$work/got.wav" 2> "$work/sox.err" && [[ ! -s $work/sox.err ]]'
  "standard output to a regular file gets the sizes written over its header"
  'Run --wav - > "$work/got.wav" && (($(soxi -s "$work/got.wav") > 0))'
  "standard output appended to a file is written as a stream"
  'Run --wav - >> "$work/got.wav" && [[ -s $work/got.wav ]]'
)
for ((n = 0; n < ${#destinations[@]}; n += 2)); do
  rm -f "$work/got.wav"
  eval "${destinations[n + 1]}" || fail "${destinations[n]}: $(cat "$work/sox.err" 2>/dev/null)"
  Samples "$work/got.wav" | cmp -s - "$work/expected.raw" || fail "${destinations[n]}: other samples"
done

# /dev/null takes the sound without an error.
Run --wav /dev/null > /dev/null 2> "$work/errors" || fail "/dev/null: status $?"
[[ ! -s $work/errors ]] || fail "/dev/null: $(cat "$work/errors")"
echo "PASS [wav destinations]"

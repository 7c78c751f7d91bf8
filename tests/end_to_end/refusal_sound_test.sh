#!/usr/bin/env bash
# The line editor's refusal sound as --wav writes it, measured with sox: a key the
# editor refuses ({Up} at a prompt) sounds about 55 ms of 1000 Hz, then about 55 ms
# of 500 Hz. Headless, on the virtual clock, so the timing is exact.
#   refusal_sound_test.sh SLIDESHOW
set -euo pipefail

binary=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL [refusal sound]: $*"
  exit 1
}

# shellcheck source=test_pictures.sh
source "$here/test_pictures.sh"
# shellcheck source=measure_tones.sh
source "$here/measure_tones.sh"
MakeTestPictures "$work/pictures"

# The headless typist lets a sounding tone end before the next key, as a person
# would.
status=0
"$binary" --headless --dir "$work/pictures" --keys '{Up}{Enter}{Enter}' --wav "$work/sound.wav" > /dev/null ||
  status=$?
[[ $status == 0 ]] || fail "the show ended with status $status"
[[ $(soxi -t "$work/sound.wav") == wav && $(soxi -c "$work/sound.wav") == 1 && $(soxi -b "$work/sound.wav") == 16 ]] ||
  fail "not a mono 16-bit WAV file: $(soxi "$work/sound.wav")"
ExpectRefusal "$work/sound.wav" || fail "not 55 ms of 1000 Hz, then 55 ms of 500 Hz"
echo "PASS [refusal sound]"

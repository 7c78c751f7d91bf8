#!/usr/bin/env bash
# The headless show fed ever longer input that it refuses (NUL bytes: each one is
# refused with two tones), with the report and the sound written: its peak memory
# and wall time for each length, and the tones the report listed and counted. The
# memory is to be the same for every length.
#   bench/long_input_memory.sh SLIDESHOW [KEYS...]   (default 1000 1000000)
# The sound goes to /dev/null; its samples wait in a temporary file meanwhile, 88 KB
# for each second of sound (some 19 KB a key), up to the 4 GiB that a WAV file holds.
# A million keys take a minute or two.
set -euo pipefail

binary=$(realpath "$1")
shift
lengths=("$@")
((${#lengths[@]} > 0)) || lengths=(1000 1000000)
pictures=$(realpath "$(dirname "$0")/../pictures")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%10s %10s %8s %8s %14s\n' keys 'peak KB' 'wall s' listed 'not listed'
for keys in "${lengths[@]}"; do
  status=0
  head -c "$keys" /dev/zero |
    /usr/bin/time -f '%M %e' -o "$work/time" \
      "$binary" --dir "$pictures" --report "$work/report.json" --wav /dev/null > /dev/null || status=$?
  # The break that follows the end of the input ends the show with status 3.
  ((status == 3)) || { echo "the show ended with status $status" >&2; exit 1; }
  # GNU time puts a line of its own about the exit status first.
  read -r peak wall < <(tail -1 "$work/time")
  printf '%10d %10d %8.2f %8d %14d\n' "$keys" "$peak" "$wall" \
    "$(jq '.tones | length' "$work/report.json")" "$(jq '.tonesNotListed' "$work/report.json")"
done

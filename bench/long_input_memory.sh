#!/usr/bin/env bash
# The headless show fed ever longer input that it refuses (NUL bytes: each one is
# refused with two tones), with the report and the sound written: its peak memory
# and wall time for each length and destination of the sound, the tones the report
# listed and counted, and the bytes the run wrote to files other than its results
# (counted in a second run under strace). The memory is to be the same for every
# length, and nothing is to be written outside the results.
#   bench/long_input_memory.sh SLIDESHOW [KEYS...]   (default 1000 1000000)
# The sound goes to /dev/null, then to a regular file in a temporary directory
# ($TMPDIR): 88 KB for each second of sound (some 19 KB a key), up to the 4 GiB that
# a WAV file holds. A million keys take a few minutes.
set -euo pipefail

binary=$(realpath "$1")
shift
lengths=("$@")
((${#lengths[@]} > 0)) || lengths=(1000 1000000)
pictures=$(realpath "$(dirname "$0")/../pictures")
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT

# Run KEYS SOUND [COMMAND...]: the show under COMMAND, fed KEYS NUL bytes, the sound
# to SOUND.
Run() {
  local keys=$1 sound=$2 status=0
  shift 2
  head -c "$keys" /dev/zero |
    "$@" "$binary" --dir "$pictures" --report "$work/report.json" --wav "$sound" > "$work/screen" || status=$?
  # The break that follows the end of the input ends the show with status 3.
  ((status == 3)) || { echo "the show ended with status $status" >&2; exit 1; }
}

# The bytes that the writes of strace's log put into files other than the results
# (their own names or the temporary files beside them), the screen on standard output
# and standard error.
BytesElsewhere() {
  SOUND=$(realpath -m "$1") REPORT="$work/report.json" SCREEN="$work/screen" perl -ne '
    sub beside { my ($path, $result) = @_; my ($directory, $name) = $result =~ m{^(.*)/([^/]*)$};
                 index($path, "$directory/.$name.") == 0 }
    next unless /^(?:\d+ +)?p?writev?(?:64)?\((\d+)<([^>]*)>.*= (\d+)$/;
    my ($fd, $path, $bytes) = ($1, $2, $3);
    next if $fd <= 2 || $path eq $ENV{SOUND} || $path eq $ENV{REPORT} || $path eq $ENV{SCREEN};
    next if beside($path, $ENV{SOUND}) || beside($path, $ENV{REPORT});
    $elsewhere += $bytes;
    END { print $elsewhere + 0, "\n" }' "$work/strace.log"
}

printf '%10s %10s %10s %8s %8s %14s %16s\n' keys sound 'peak KB' 'wall s' listed 'not listed' 'bytes elsewhere'
for keys in "${lengths[@]}"; do
  for sound in /dev/null "$work/sound.wav"; do
    Run "$keys" "$sound" /usr/bin/time -f '%M %e' -o "$work/time"
    # GNU time puts a line of its own about the exit status first.
    read -r peak wall < <(tail -1 "$work/time")
    listed=$(jq '.tones | length' "$work/report.json")
    unlisted=$(jq '.tonesNotListed' "$work/report.json")
    Run "$keys" "$sound" strace -f -qq -y -e trace=write,pwrite64,writev,pwritev -e signal=none -o "$work/strace.log"
    elsewhere=$(BytesElsewhere "$sound")
    printf '%10d %10s %10d %8.2f %8d %14d %16d\n' "$keys" "$([[ $sound == /dev/null ]] && echo /dev/null || echo file)" \
      "$peak" "$wall" "$listed" "$unlisted" "$elsewhere"
    rm -f "$work/sound.wav" "$work/strace.log"
  done
done

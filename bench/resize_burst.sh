#!/usr/bin/env bash
# Sends a burst of SIGWINCH to the show at its first prompt, in a tmux pane, and
# prints how many bytes the program wrote in answer and how long it took to settle.
#   bench/resize_burst.sh SLIDESHOW [SIGNALS]
# The program runs under script(1), whose record of its output is measured.
set -euo pipefail

binary=$(realpath "$1")
signals=${2:-2000}
pictures=$(realpath "$(dirname "$0")/../pictures")
work=$(mktemp -d)
socket="resize-burst-$$"
pid=
cleanup() {
  # script(1) outlives the pane's hang-up, so the show is ended by itself.
  [[ -z $pid ]] || kill -TERM "$pid" 2>/dev/null || true
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

record=$work/typescript
tmux -L "$socket" new-session -d -x 80 -y 25 \
  "env TERM=xterm-256color script -qfec '$binary --dir $pictures' $record"
for ((tries = 0; tries < 200; tries++)); do
  tmux -L "$socket" capture-pane -p | grep -q 'press any key?' && break
  sleep 0.1
done
pid=$(pgrep -n -f -- "^$binary --dir $pictures")
[[ -n $pid ]] || { echo "the show did not start" >&2; exit 1; }

size() { stat -c %s "$record"; }
before=$(size)
start=$(date +%s.%N)
for ((i = 0; i < signals; i++)); do kill -WINCH "$pid"; done
# Settled: no byte more for 200 ms.
last=$(size)
settled=$(date +%s.%N)
for ((tries = 0; tries < 300; tries++)); do
  sleep 0.2
  now=$(size)
  [[ $now == "$last" ]] && break
  last=$now
  settled=$(date +%s.%N)
done
awk -v n="$signals" -v bytes=$((last - before)) -v start="$start" -v settled="$settled" 'BEGIN {
  printf "%d SIGWINCH: %d bytes written, settled after %.2f s\n", n, bytes, settled - start
}'

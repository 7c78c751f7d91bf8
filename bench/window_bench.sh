#!/usr/bin/env bash
# The window's benchmark: one full frame rendered, against the headless show the
# window's launch to its first picture presented and a key to its changed pixels
# presented, and the CPU the window takes while it waits at a prompt, on an X
# server of its own; then the viewer's window on an XBin of 5,000 rows and 160
# columns (made here): its launch to the first screen presented and a 10 s scroll
# at the display's rate, and the whole piece drawn to a PNG image against ansilove
# drawing it, the work the two share.
#   bench/window_bench.sh [BUILD] [RUNS]   (default: build, 10)
set -euo pipefail

build=$(realpath "${1:-build}")
runs=${2:-10}
work=$(mktemp -d)
end_to_end=$(dirname "$(realpath "$0")")/../tests/end_to_end
fail() {
  echo "window_bench: $*" >&2
  exit 1
}
# shellcheck source=../tests/end_to_end/wait_until.sh
source "$end_to_end/wait_until.sh"
# shellcheck source=../tests/end_to_end/x_server.sh
source "$end_to_end/x_server.sh"
cleanup() {
  stop_x_server
  rm -rf "$work"
}
trap cleanup EXIT

echo "== one full frame rendered (pixel_render_bench)"
"$build/bench/pixel_render_bench" --benchmark_filter=BM_FullFrame --benchmark_min_time=0.5 2>/dev/null |
  awk '/^BM_FullFrame/ { printf "%s %s\n", $2, $3 }'

echo "== the headless show, start to end (start_up_bench)"
"$build/bench/start_up_bench" "$((runs * 5))" | awk '/^wall ms/ { printf "%s ms\n", $3 }'

# Room for the viewer's window at 160 columns.
start_x_server "$work/xvfb.log" 1600x1200

piece=$work/tall.xb
python3 "$end_to_end/viewer_pieces.py" xbin 5000 "$piece"
"$build/slideshow-picture" view --headless --wide --keys "" "$piece" --screenshot "$work/first.png" > /dev/null

echo "== the window (window_bench, under Xvfb)"
"$build/bench/window_bench" "$runs" "$piece" "$work/first.png"

echo "== the same XBin drawn whole to a PNG image, best of $runs runs"
source "$(dirname "$(realpath "$0")")/best_run.sh"
ours() { "$build/slideshow-picture" render "$piece" -o "$work/ours.png" 2> /dev/null; }
theirs() { ansilove -q "$piece" -o "$work/ansilove.png" > /dev/null 2>&1; }
ms() { awk -v ns="$1" 'BEGIN { printf "%8.1f ms", ns / 1e6 }'; }
ours_ns=$(best ours)
printf '  %-32s %s\n' "slideshow-picture render" "$(ms "$ours_ns")"
if command -v ansilove > /dev/null; then
  theirs_ns=$(best theirs)
  printf '  %-32s %s  (%s times the time)\n' "ansilove" "$(ms "$theirs_ns")" \
    "$(awk -v a="$theirs_ns" -v b="$ours_ns" 'BEGIN { printf "%.1f", a / b }')"
else
  echo "  ansilove is not installed (apt-get install ansilove)"
fi

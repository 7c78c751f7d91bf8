#!/usr/bin/env bash
# The window's benchmark: one full frame rendered, against the headless show the
# window's launch to its first picture presented and a key to its changed pixels
# presented, and the CPU the window takes while it waits at a prompt, on an X
# server of its own.
#   bench/window_bench.sh [BUILD] [RUNS]   (default: build, 10)
set -euo pipefail

build=$(realpath "${1:-build}")
runs=${2:-10}
work=$(mktemp -d)
xvfb=""
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== one full frame rendered (pixel_render_bench)"
"$build/bench/pixel_render_bench" --benchmark_filter=BM_FullFrame --benchmark_min_time=0.5 2>/dev/null |
  awk '/^BM_FullFrame/ { printf "%s %s\n", $2, $3 }'

echo "== the headless show, start to end (start_up_bench)"
"$build/bench/start_up_bench" "$((runs * 5))" | awk '/^wall ms/ { printf "%s ms\n", $3 }'

# An X server on a display number it picks itself, so that other runs do not meet it.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 20 -u "$displayfd" display || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$display"
for ((tries = 0; tries < 200; tries++)); do
  xdotool getdisplaygeometry > /dev/null 2>&1 && break
  sleep 0.1
done

echo "== the window (window_bench, under Xvfb)"
"$build/bench/window_bench" "$runs"

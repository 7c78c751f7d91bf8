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

start_x_server "$work/xvfb.log"

echo "== the window (window_bench, under Xvfb)"
"$build/bench/window_bench" "$runs"

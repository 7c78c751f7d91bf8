#!/usr/bin/env bash
# A whole pack of pieces drawn to full-height PNG images: every file of PACK (a
# folder) through one `slideshow-picture render` call, against ansilove one process
# a file, as ansilove takes one file a process. Each is timed RUNS times (default 5)
# and the best run counts; the figures are the milliseconds a file, the pixels drawn,
# and how many times faster slideshow-picture is.
#   bench/pack_render_bench.sh SLIDESHOW_PICTURE PACK [RUNS]
set -euo pipefail

tool=$(realpath "$1")
pack=$(realpath "$2")
runs=${3:-5}
command -v ansilove > /dev/null || { echo "ansilove is not installed (apt-get install ansilove)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The pack's pieces: its files, but for the notes that describe it.
mapfile -t pieces < <(find "$pack" -maxdepth 1 -type f ! -name '*.md' | sort)
files=${#pieces[@]}
((files > 0)) || { echo "$pack holds no pieces" >&2; exit 1; }

source "$(dirname "$0")/best_run.sh"

ansilove_all() {
  rm -rf "$work/ansilove" && mkdir "$work/ansilove"
  local piece
  for piece in "${pieces[@]}"; do
    ansilove -q "$piece" -o "$work/ansilove/$(basename "$piece").png" > /dev/null 2>&1 || true
  done
}
render_all() { rm -rf "$work/ours" && "$tool" render "${pieces[@]}" -o "$work/ours/" 2> /dev/null || true; }

ansilove_ns=$(best ansilove_all)
render_ns=$(best render_all)

# The pixels each drew, read from the PNG headers (width and height, bytes 16-23).
pixels() {
  local total=0 image size
  for image in "$1"/*.png; do
    size=$(od -An -j16 -N8 -tu1 "$image" | awk '{ print ($1*16777216+$2*65536+$3*256+$4) * ($5*16777216+$6*65536+$7*256+$8) }')
    total=$((total + size))
  done
  echo "$total"
}
drawn_ours=$(ls "$work/ours" | wc -l)
drawn_ansilove=$(ls "$work/ansilove" | wc -l)

per_file() { awk -v ns="$1" -v n="$files" 'BEGIN { printf "%8.3f", ns / n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%6.1f", a / b }'; }
mega() { awk -v p="$1" 'BEGIN { printf "%7.1f", p / 1e6 }'; }
echo "$files pieces of $pack, whole, best of $runs runs, on $(nproc) cores:"
printf '  %-44s %s ms a file, %s Mpixels, %d images\n' "ansilove, a process a piece" "$(per_file "$ansilove_ns")" \
  "$(mega "$(pixels "$work/ansilove")")" "$drawn_ansilove"
printf '  %-44s %s ms a file, %s Mpixels, %d images  (%sx faster)\n' "slideshow-picture render, one call" \
  "$(per_file "$render_ns")" "$(mega "$(pixels "$work/ours")")" "$drawn_ours" "$(ratio "$ansilove_ns" "$render_ns")"

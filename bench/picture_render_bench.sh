#!/usr/bin/env bash
# slideshow-picture against ansilove drawing the same 80x25 ANSI pieces to PNG:
# FILES pieces (default 200) through one `slideshow-picture render` call (and
# through one `import` call before it, from the pieces themselves), against FILES
# ansilove processes, as ansilove takes one file a process. Each is timed RUNS
# times (default 5) and the best run counts; the figures are milliseconds a file
# and how many times faster slideshow-picture is.
#   bench/picture_render_bench.sh SLIDESHOW_PICTURE [FILES] [RUNS]
set -euo pipefail

tool=$(realpath "$1")
files=${2:-200}
runs=${3:-5}
command -v ansilove > /dev/null || { echo "ansilove is not installed (apt-get install ansilove)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Pieces of 80 columns and 25 rows: every cell its own colours and one of a dozen
# characters, as a pseudo-random walk that differs from piece to piece.
mkdir "$work/pieces"
awk -v files="$files" -v dir="$work/pieces" 'BEGIN {
  split("176 177 178 219 220 223 32 65 66 120 196 205", glyphs, " ")
  seed = 1
  for (piece = 0; piece < files; piece++) {
    out = sprintf("%s/piece%04d.ans", dir, piece)
    for (cell = 0; cell < 2000; cell++) {
      seed = (seed * 1103515245 + 12345) % 2147483648
      fg = int(seed / 65536) % 16; bg = int(seed / 1048576) % 8
      printf("\033[%d;%d;%dm%c", (fg > 7 ? 1 : 22), 30 + fg % 8, 40 + bg, glyphs[1 + int(seed / 256) % 12]) > out
    }
    printf "\033[0m" > out
    close(out)
  }
}'

source "$(dirname "$0")/best_run.sh"

ansilove_all() {
  rm -rf "$work/ansilove" && mkdir "$work/ansilove"
  for piece in "$work/pieces"/*.ans; do
    ansilove -q "$piece" -o "$work/ansilove/$(basename "$piece" .ans).png" > /dev/null
  done
}
import_all() { rm -rf "$work/pictures" && "$tool" import "$work/pieces"/*.ans -o "$work/pictures/" 2> /dev/null; }
render_all() { rm -rf "$work/ours" && "$tool" render "$work/pictures"/*.pic -o "$work/ours/"; }

ansilove_ns=$(best ansilove_all)
import_ns=$(best import_all)
render_ns=$(best render_all)
[[ $(ls "$work/ours" | wc -l) -eq $files && $(ls "$work/ansilove" | wc -l) -eq $files ]] ||
  { echo "not every piece was drawn" >&2; exit 1; }

per_file() { awk -v ns="$1" -v n="$files" 'BEGIN { printf "%8.3f", ns / n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%6.1f", a / b }'; }
echo "$files pieces of 80x25, best of $runs runs, milliseconds a file:"
printf '  %-46s %s\n' "ansilove, a process a piece, to PNG" "$(per_file "$ansilove_ns")"
printf '  %-46s %s  (%sx faster)\n' "slideshow-picture render, one call, to PNG" "$(per_file "$render_ns")" \
  "$(ratio "$ansilove_ns" "$render_ns")"
printf '  %-46s %s\n' "slideshow-picture import, one call, to .pic" "$(per_file "$import_ns")"
printf '  %-46s %s  (%sx faster)\n' "import and render, from the pieces to PNG" \
  "$(per_file $((import_ns + render_ns)))" "$(ratio "$ansilove_ns" $((import_ns + render_ns)))"

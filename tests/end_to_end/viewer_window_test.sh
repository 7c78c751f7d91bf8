#!/usr/bin/env bash
# The viewer in a window end to end: slideshow-picture view --window on an X server
# of its own (Xvfb), typed at and scrolled with xdotool, looked at with X
# screenshots, each of which is the headless viewer's screenshot after the same keys.
#   viewer_window_test.sh SLIDESHOW_PICTURE X_WINDOW_TOOL SCENARIO
set -euo pipefail

tool=$(realpath "$1")
x_tool=$(realpath "$2")
scenario=$3
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
runner=""

cleanup() {
  [[ -n $runner ]] && pkill -P "$runner" 2> /dev/null || true
  stop_x_server
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=wait_until.sh
source "$here/wait_until.sh"
# shellcheck source=x_server.sh
source "$here/x_server.sh"

fail() {
  echo "FAIL [viewer window $scenario]: $*"
  [[ -s $work/stderr ]] && { echo "--- its standard error:"; cat "$work/stderr"; }
  exit 1
}

python3 "$here/viewer_pieces.py" pack "$work"
# Room for a window of 160 columns at its full width.
start_x_server "$work/xvfb.log" 1600x1200

window_id() { xdotool search --name 'slideshow-picture$' 2> /dev/null | head -1; }
ended() { [[ -e $work/status ]]; }
has_window_or_ended() { [[ -n $(window_id) ]] || ended; }

# start INPUT [ARGUMENTS...]: the viewer in a window; its exit status goes to
# $work/status, moved into place once written so that the file is never seen empty.
start() {
  rm -f "$work/status"
  ( status=0
    "$tool" view --window "$@" > "$work/stdout" 2> "$work/stderr" || status=$?
    echo "$status" > "$work/status.part"
    mv "$work/status.part" "$work/status" ) &
  runner=$!
  wait_until "the window" has_window_or_ended
  ended && fail "the viewer ended with status $(cat "$work/status") before its window appeared"
  window=$(window_id)
  # Without a window manager the keyboard and the wheel follow the pointer.
  xdotool mousemove --window "$window" 100 100
}

expect_status() {
  wait_until "the end of the viewer" ended
  [[ $(cat "$work/status") == "$1" ]] || fail "exit status $(cat "$work/status"), expected $1"
}

# shows FILE TITLE: within 5 seconds the window's pixels are FILE's and its title
# begins with TITLE.
shows() {
  local tries
  for ((tries = 0; tries < 50; tries++)); do
    "$x_tool" shot "$window" "$work/shot.png" && "$x_tool" same "$work/shot.png" "$1" 2> "$work/differs" &&
      [[ $(xdotool getwindowname "$window") == "$2"* ]] && return 0
    sleep 0.1
  done
  fail "the window ($(xdotool getwindowname "$window")) does not show $1 under \"$2\": $(cat "$work/differs")"
}

# do ACTION...: keys pressed as xdotool names them, or the wheel turned a notch.
do_actions() {
  local action
  for action in "$@"; do
    case $action in
      wheel-up) xdotool click 4 ;;
      wheel-down) xdotool click 5 ;;
      *) xdotool key "$action" ;;
    esac
  done
}

case $scenario in
  pack)
    # The pack as a folder and as its .zip: each step's actions in the window, the
    # keys that lead the headless viewer on the window's screen to the same screen
    # from the start, the title the window has then, and what that screen shows. A
    # window as wide as each piece: 160 columns, 1440 pixels, for the wide one.
    steps=(
      "|                                 |FILE_ID.DIZ (1/4)|A pack of three"
      "n End|n{End}                      |a-tall.ans (2/4) |row 70 LAST ROW"
      "wheel-up|n{End}{Up}{Up}{Up}       |a-tall.ans (2/4) |rows 44-67 of 70"
      "wheel-down wheel-down|n{End}      |a-tall.ans (2/4) |rows 47-70 of 70"
      "n|nn                              |b-wide.bin (3/4) |1234567890123456789>"
      "Right|nn{Right}                   |b-wide.bin (3/4) |rows 1-24 of 25  "
      "n i|nnni                          |c-ice.ans (4/4)  |Title     Ice"
      "Escape p|nnnp                     |b-wide.bin (3/4) |1234567890123456789>"
      "p|nnnpp                           |a-tall.ans (2/4) |row 24"
    )
    for input in "$work/pack" "$work/pack.zip"; do
      start "$input" --report "$work/report.json"
      for ((step = 0; step < ${#steps[@]}; step++)); do
        IFS='|' read -r actions keys title text <<< "${steps[step]}"
        read -r -a actions <<< "$actions"
        read -r keys <<< "$keys"
        title=${title%"${title##*[! ]}"}
        expected=$work/step-$step.png
        if [[ ! -e $expected ]]; then
          "$tool" view --headless --wide --keys "$keys" "$work/pack" --report "$work/headless.json" --screenshot "$expected" > /dev/null
          jq -e --arg text "$text" '.text | join("\n") | contains($text)' "$work/headless.json" > /dev/null ||
            fail "the headless viewer's screen after $keys does not show \"$text\""
        fi
        do_actions "${actions[@]}"
        shows "$expected" "$title"
        echo "$(basename "$input"): ${actions[*]:-the start}: $title, \"$text\""
      done
      xdotool key q
      expect_status 0
      [[ $(jq -r '.stop + " " + (.piece.index | tostring)' "$work/report.json") == "quit 2" ]] ||
        fail "the report does not say the viewer quit on piece 2: $(jq -c '{stop, piece}' "$work/report.json")"
    done
    ;;

  looks)
    # Letter spacing and aspect as the pieces' SAUCE records ask: 8-dot cells make a
    # window of 640 pixels a row, the headless viewer's pixels; the legacy aspect a
    # window of the monitor's 4:3, its pixels 1.35 times as tall as wide.
    python3 "$here/viewer_pieces.py" looks "$work"
    "$tool" view --headless --wide --keys "" "$work/looks" --screenshot "$work/eight.png" > /dev/null
    geometry() { xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' '; }
    sized() { [[ $(geometry) == "$1" ]]; }
    start "$work/looks"
    shows "$work/eight.png" "a-eight.bin (1/2)"
    xdotool key n
    wait_until "a window of 720x540 for the legacy aspect" sized "WIDTH=720 HEIGHT=540 "
    xdotool key p
    shows "$work/eight.png" "a-eight.bin (1/2)"
    xdotool key q
    expect_status 0
    ;;

  endings)
    # Closing the window is quitting; a signal that ends a run ends it, and
    # SIGINT too; with no display nothing opens.
    start "$work/pack" --report "$work/report.json"
    "$x_tool" close "$window"
    expect_status 0
    [[ $(jq -r .stop "$work/report.json") == closed ]] || fail "the report does not say the window was closed"
    for signal in TERM INT HUP; do
      start "$work/pack"
      kill "-$signal" "$(pgrep -P "$runner")"
      expect_status $((128 + $(kill -l "$signal")))
      grep -qx "slideshow-picture: stopped by signal $(kill -l "$signal")" "$work/stderr" ||
        fail "SIG$signal: no word of the signal"
    done
    # The window's keys are typed; scripted ones are the headless viewer's.
    status=0
    "$tool" view --window --keys q "$work/pack" 2> "$work/stderr" || status=$?
    [[ $status == 2 ]] || fail "--window with --keys: exit status $status, expected 2"
    grep -q -- '--keys requires --headless' "$work/stderr" || fail "no word of --keys"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$tool" view --window "$work/pack" 2> "$work/stderr" || status=$?
    [[ $status == 69 ]] || fail "with no display: exit status $status, expected 69"
    grep -qx 'slideshow-picture: cannot open a window: no display is named (DISPLAY and WAYLAND_DISPLAY are not set)' \
      "$work/stderr" || fail "no word of the missing display"
    ;;

  *) fail "no such scenario" ;;
esac
echo "PASS [viewer window $scenario]"

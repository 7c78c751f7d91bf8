#!/usr/bin/env bash
# The window front end end to end: the real program in a window on an X server of
# its own (Xvfb), typed at with xdotool, looked at with X screenshots, closed as a
# window manager closes it, signalled from outside.
#   window_test.sh SLIDESHOW X_WINDOW_TOOL PICTURES SCENARIO
# Each scenario is one test with its own X server, which goes at the end.
set -euo pipefail

binary=$(realpath "$1")
tool=$(realpath "$2")
pictures=$(realpath "$3")
scenario=$4
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
runner=""
program=""

cleanup() {
  # The program, found or not: a show that never showed its window would keep the
  # test's output open.
  [[ -n $runner ]] && pkill -P "$runner" 2>/dev/null || true
  [[ -n $program ]] && kill "$program" 2>/dev/null || true
  stop_x_server
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=measure_tones.sh
source "$here/measure_tones.sh"
# shellcheck source=wait_until.sh
source "$here/wait_until.sh"
# shellcheck source=x_server.sh
source "$here/x_server.sh"

fail() {
  echo "FAIL [window $scenario]: $*"
  [[ -s $work/stderr ]] && { echo "--- its standard error:"; cat "$work/stderr"; }
  [[ -s $work/xvfb.log ]] && { echo "--- the X server's log:"; cat "$work/xvfb.log"; }
  exit 1
}


start_x_server "$work/xvfb.log"

window_id() { xdotool search --name '^slideshow' 2> /dev/null | head -1; }
has_window() { [[ -n $(window_id) ]]; }
ended() { [[ -e $work/status ]]; }
has_window_or_ended() { has_window || ended; }
# The show has ended and the window holds its last screen until a key is pressed.
show_ended() { [[ $(xdotool getwindowname "$window" 2> /dev/null) == *ended* ]]; }

# start [ARGUMENTS...]: the show in a window with square pixels at scale 1 and the
# test's pictures; its exit status goes to $work/status, moved into place once
# written so that the file is never seen empty.
start() {
  ( status=0
    "$binary" --window --square-pixels --dir "$pictures" "$@" > "$work/stdout" 2> "$work/stderr" || status=$?
    echo "$status" > "$work/status.part"
    mv "$work/status.part" "$work/status" ) &
  runner=$!
  wait_until "the window" has_window_or_ended
  ended && fail "the show ended with status $(cat "$work/status") before its window appeared"
  program=$(pgrep -P "$runner" -x slideshow || true)
  window=$(window_id)
  # Without a window manager the keyboard follows the pointer.
  xdotool mousemove --window "$window" 100 100
}

expect_status() {
  wait_until "the end of the run" ended
  local status
  status=$(cat "$work/status")
  [[ $status == "$1" ]] || fail "exit status $status, expected $1"
}

# shot FILE: the window's pixels, once the show waits for a key.
shot() { "$tool" shot "$window" "$1"; }

# shows FILE [LINES]: the window's pixels are FILE's, in the first LINES rows of
# pixels (all of them when none is given), within 5 seconds.
shows() {
  local tries
  for ((tries = 0; tries < 50; tries++)); do
    shot "$work/shot.png" && "$tool" same "$work/shot.png" "$1" ${2:+"$2"} 2> "$work/differs" && return 0
    sleep 0.1
  done
  fail "the window does not show $1: $(cat "$work/differs")"
}

case $scenario in
  keys_and_pictures)
    start --sound off
    # Picture 1, its rows above the prompt's row as slideshow-picture render draws them.
    shows "$pictures/demo1.png" $((23 * 16))
    xdotool type --delay 50 '12'
    xdotool key Return
    xdotool type --delay 50 '7'
    xdotool key Return
    # The show has ended and the window holds its last screen: it is the one a headless
    # run with the same keys leaves, pixel for pixel.
    "$binary" --dir "$pictures" --keys '12{Enter}7{Enter}' --screenshot "$work/headless.png" > /dev/null
    wait_until "the end of the show" show_ended
    shows "$work/headless.png"
    xdotool key space
    expect_status 0
    ;;

  art_pictures)
    # Two pieces of art given as the show's pictures, each in turn the second, so
    # that the window's last screen, the headless run's pixel for pixel, shows both.
    printf '\033[1;33;44mART ONE\033[0m\r\n\033[0;31mred line\r\n' > "$work/one.ans"
    printf 'XBIN\032\007\000\001\000\020\000' > "$work/two.xb"
    for code in 65 82 84 32 84 87 79; do printf "\\$(printf '%03o' "$code")\\057" >> "$work/two.xb"; done
    for order in "one.ans two.xb" "two.xb one.ans"; do
      read -r first second <<< "$order"
      rm -f "$work/status"
      start --sound off "$work/$first" "$work/$second"
      grep -qF "$work/$first is C:\DEMO1.PIC: padded" "$work/stderr" || fail "no word of what was padded"
      xdotool key Return
      xdotool key Return
      "$binary" "$work/$first" "$work/$second" --keys '{Enter}{Enter}' --screenshot "$work/headless.png" \
        > /dev/null 2>&1
      wait_until "the end of the show" show_ended
      shows "$work/headless.png"
      xdotool key space
      expect_status 0
    done
    ;;

  font)
    # The window draws with the glyphs of --font, as the screenshot does with it.
    font=/usr/share/consolefonts/cp850-8x14.psf.gz
    start --sound off --font "$font"
    xdotool key Return
    xdotool key Return
    "$binary" --dir "$pictures" --keys '{Enter}{Enter}' --font "$font" --screenshot "$work/headless.png" > /dev/null
    "$binary" --dir "$pictures" --keys '{Enter}{Enter}' --screenshot "$work/vga.png" > /dev/null
    ! cmp -s "$work/headless.png" "$work/vga.png" || fail "the screenshot with --font is the VGA's own"
    wait_until "the end of the show" show_ended
    shows "$work/headless.png"
    xdotool key space
    expect_status 0
    # A console font of another code page, with a Unicode table: each code is drawn
    # with the glyph of its character, a row of full blocks as solid as the VGA's,
    # and standard error says which characters the font lacks.
    source "$here/test_pictures.sh"
    mkdir -p "$work/blocks"
    MakePicture "$work/blocks/demo1.pic" 07 1 1E "$(printf '\xDB%.0s' {1..80})"
    cp "$pictures/demo2.pic" "$work/blocks/"
    pictures=$work/blocks
    font=/usr/share/consolefonts/lat0-16.psf.gz
    rm -f "$work/status"
    start --sound off --font "$font"
    "$(dirname "$binary")/slideshow-picture" render "$pictures/demo1.pic" -o "$work/vga-blocks.png"
    shows "$work/vga-blocks.png" 16
    grep -qF "slideshow: --font: $font: it has no glyph for 67 of code page 437's 256 characters (01h-11h, 13h," \
      "$work/stderr" || fail "no word of the glyphs the font lacks"
    kill -TERM "$program"
    expect_status 143
    ;;

  close_button)
    start --sound off --report "$work/report.json"
    shows "$pictures/demo1.png" $((23 * 16))
    "$tool" close "$window"
    expect_status 129
    grep -q '"stop": "closed"' "$work/report.json" || fail "the report does not say the window was closed"
    [[ ! -s $work/stdout ]] || fail "the window wrote to standard output: $(head -c 200 "$work/stdout")"
    ;;

  sigint)
    start --sound off --report "$work/report.json"
    shows "$pictures/demo1.png" $((23 * 16))
    kill -INT "$program"
    wait_until "the end of the show" show_ended
    xdotool key Return
    expect_status 3
    jq -e '.text[] | select(startswith("*Break*"))' "$work/report.json" > /dev/null ||
      fail "no *Break* on the last screen"
    [[ ! -s $work/stdout ]] || fail "the window wrote to standard output: $(head -c 200 "$work/stdout")"
    ;;

  signals)
    # Every signal that ends a terminal's run ends the window's too, with its report.
    for name in USR1 USR2 ALRM VTALRM XCPU PWR HUP QUIT RTMIN; do
      rm -f "$work/status" "$work/report.json"
      start --sound off --report "$work/report.json"
      shows "$pictures/demo1.png" $((23 * 16))
      kill "-$name" "$program"
      expect_status $((128 + $(kill -l "$name")))
      [[ $(jq -r '.stop + " " + (.signal | tostring)' "$work/report.json") == "signal $(kill -l "$name")" ]] ||
        fail "SIG$name: the report does not say the signal ended the run"
      echo "SIG$name: status $((128 + $(kill -l "$name"))), report written"
    done
    ;;

  display_gone)
    # The X server ends under the show: the run ends as if the window were closed,
    # with its results, rather than the X library's exit.
    start --sound off --report "$work/report.json" --screenshot "$work/shot.png"
    shows "$pictures/demo1.png" $((23 * 16))
    stop_x_server
    expect_status 129
    grep -q '"stop": "closed"' "$work/report.json" || fail "the report does not say the window went"
    [[ -s $work/shot.png ]] || fail "no screenshot"

    # The server killed at other moments: while SDL opens its display and the window
    # (a window that cannot open), while it draws the first picture, and just before a
    # signal has SDL wake its wait from another thread, through a connection of its
    # own. Each ends at once with the status of a window that did not open, of one
    # whose display went away, or of the signal, never with the X library's exit.
    ended_within() {
      local runner=$1 tries
      for ((tries = 0; tries < 50; tries++)); do
        kill -0 "$runner" 2> /dev/null || return 0
        sleep 0.1
      done
      return 1
    }
    # kill_server_after DELAY [SIGNAL]: a new server, the show started on it, the
    # server killed DELAY seconds later (and the show sent SIGNAL just after);
    # leaves the show's status in $status.
    kill_server_after() {
      rm -f "$work/stderr"
      start_x_server "$work/xvfb.log"
      "$binary" --window --square-pixels --dir "$pictures" --sound off > /dev/null 2> "$work/stderr" &
      local show=$!
      sleep "$1"
      kill -KILL "$x_server"
      wait "$x_server" 2> /dev/null || true
      x_server=""
      [[ -n ${2:-} ]] && kill "-$2" "$show" 2> /dev/null
      ended_within "$show" || { kill -KILL "$show"; fail "the show went on after its server was killed"; }
      status=0
      wait "$show" || status=$?
      ! grep -q "XIO" "$work/stderr" || fail "the X library ended the show: $(grep XIO "$work/stderr")"
    }
    for delay in 0 0.01 0.02 0.03 0.04 0.05 0.07 0.1 0.2 0.4; do
      kill_server_after "$delay"
      [[ $status == 69 || $status == 129 ]] || fail "killed after ${delay}s: exit status $status, expected 69 or 129"
      echo "the server killed after ${delay}s: status $status"
    done
    for delay in 0.3 0.4 0.5 0.6 0.7 0.3 0.4 0.5 0.6 0.7; do
      kill_server_after "$delay" USR1
      [[ $status == 129 || $status == 138 ]] ||
        fail "killed after ${delay}s, then SIGUSR1: exit status $status, expected 129 or 138"
      echo "the server killed after ${delay}s, then SIGUSR1: status $status"
    done
    ;;

  break_forced)
    # A picture that keeps every break from the program: Ctrl+Pause ends the run all
    # the same, a second after it was pressed, with the report saying so.
    source "$here/test_pictures.sh"
    mkdir -p "$work/pictures"
    MakeHostilePicture "$work/pictures/demo1.pic" break_ignored
    cp "$pictures/demo2.pic" "$work/pictures/"
    pictures=$work/pictures
    start --sound off --report "$work/report.json"
    xdotool key ctrl+Pause
    expect_status 130
    grep -q '"stop": "break"' "$work/report.json" || fail "the report does not say the break ended the run"
    ;;

  keys_nobody_typed)
    # A key ring outside its buffer, and INT 16h handing out keys from nowhere: each
    # run ends as a platform fault within seconds, its sound bounded, and leaves its
    # last screen in the window until a key is pressed.
    source "$here/test_pictures.sh"
    for kind in key_ring_outside keys_from_nowhere; do
      rm -f "$work/status"
      MakeHostilePicture "$work/$kind/demo1.pic" "$kind"
      pictures=$work/$kind
      began=$(date +%s%N)
      start --sound off --report "$work/report.json" --wav "$work/sound.wav"
      wait_until "the fault's end of the show" show_ended
      elapsed=$((($(date +%s%N) - began) / 1000000))
      echo "$kind: ended $elapsed ms after the start"
      ((elapsed < 5000)) || fail "$kind ended $elapsed ms after the start"
      xdotool key space
      expect_status 70
      grep -q '"stop": "fault"' "$work/report.json" || fail "$kind: the report names no fault"
      grep -qF "slideshow: platform fault: " "$work/stderr" || fail "$kind: no word of the fault"
      (($(stat -c %s "$work/sound.wav") < 2000000)) || fail "$kind: a WAV of $(stat -c %s "$work/sound.wav") bytes"
    done
    ;;

  screenshot_key)
    # F12 saves the window's screen in the current directory; under a size limit
    # that the image passes, it says so and leaves nothing behind, no cut image.
    mkdir "$work/shots"
    cd "$work/shots"
    said() { grep -qF "$1" "$work/stderr"; }
    for limit in unlimited 4; do
      rm -f "$work/status"
      printf '#!/bin/bash\nulimit -f %s\nexec "%s" "$@"\n' "$limit" "$binary" > "$work/limited"
      chmod +x "$work/limited"
      binary=$work/limited start --sound off
      shows "$pictures/demo1.png" $((23 * 16))
      xdotool key F12
      if [[ $limit == unlimited ]]; then
        wait_until "the screenshot's message" said "slideshow: screenshot saved to slideshow-"
        saved=$(ls)
        [[ $saved == slideshow-*.png ]] || fail "F12 left $saved"
        [[ $(head -c 8 "$saved" | od -An -tx1 | tr -d ' ') == 89504e470d0a1a0a ]] || fail "$saved is no PNG"
      else
        wait_until "the screenshot's refusal" said ": File too large"
        [[ $(ls -A) == "$saved" ]] || fail "F12 under a size limit left $(ls -A)"
      fi
      echo "ulimit -f $limit: $(grep -F 'slideshow-' "$work/stderr")"
      xdotool key Return
      xdotool key Return
      wait_until "the end of the show" show_ended
      xdotool key space
      expect_status 0
    done
    ;;

  sigterm)
    start --sound off
    shows "$pictures/demo1.png" $((23 * 16))
    kill -TERM "$program"
    expect_status 143
    ;;

  sound)
    # SDL's disk audio driver writes what the device plays to a file, at the pace of
    # the real clock.
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw" SDL_DISKAUDIODELAY=10 \
      start --wav "$work/sound.wav"
    shows "$pictures/demo1.png" $((23 * 16))
    xdotool key Up
    sleep 0.5  # the refusal sounds for 110 ms
    xdotool key Return
    xdotool key Return
    wait_until "the end of the show" show_ended
    xdotool key space
    expect_status 0
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/device.raw" "$work/device.wav"
    ExpectRefusal "$work/sound.wav" 40 || fail "--wav holds no refusal sound"
    ExpectRefusal "$work/device.wav" 40 || fail "the audio device played no refusal sound"
    ;;

  idle_sound)
    # Waiting at a prompt with the audio device open and nothing to play, the
    # device's thread sleeps too: only the cursor's blink wakes the program.
    SDL_AUDIODRIVER=dummy start
    shows "$pictures/demo1.png" $((23 * 16))
    wake_ups() { cat /proc/"$program"/task/*/status | awk '/^voluntary_ctxt_switches/ { sum += $2 } END { print sum }'; }
    woken=$(wake_ups)
    sleep 3
    woken=$(($(wake_ups) - woken))
    echo "woken ${woken} times in 3 s of waiting"
    # The blink's edges come about 17 times a second; the device asking for every
    # 10 ms of silence would add 300.
    ((woken < 120)) || fail "woken ${woken} times in 3 s of waiting"
    xdotool key Return
    xdotool key Return
    wait_until "the end of the show" show_ended
    xdotool key space
    expect_status 0
    ;;

  full_screen)
    # No window manager, as in a kiosk: Alt+Enter makes the window itself the
    # display's size, the picture at the largest whole scale in the middle, and the
    # next Alt+Enter puts it back as it was.
    start --sound off
    shows "$pictures/demo1.png" $((23 * 16))
    before=$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
    geometry() { xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' '; }
    full() { [[ $(geometry) == "WIDTH=1280 HEIGHT=1024 " ]]; }
    xdotool key alt+Return
    wait_until "the window to take the display" full
    # 720x400 at scale 1 in 1280x1024: from 280, 312.
    in_the_middle() {
      shot "$work/full.png" && "$tool" within "$work/full.png" "$pictures/demo1.png" 280 312 $((23 * 16)) 2> "$work/differs"
    }
    wait_until "the picture in the middle of the display" in_the_middle
    xdotool key alt+Return
    back() { [[ $(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ') == "$before" ]]; }
    wait_until "the window as it was" back
    shows "$pictures/demo1.png" $((23 * 16))
    kill -TERM "$program"
    expect_status 143
    ;;

  scripted_keys)
    # A scripted show in a window, as for a recording of it: each key of --keys
    # once the program has waited a second for it, so that every picture is seen,
    # and the last screen the headless run's with the same keys.
    began=$(date +%s%N)
    start --sound off --keys '{Enter}{Enter}'
    shows "$pictures/demo1.png" $((23 * 16))
    "$binary" --dir "$pictures" --keys '{Enter}{Enter}' --screenshot "$work/headless.png" > /dev/null
    wait_until "the end of the show" show_ended
    elapsed=$((($(date +%s%N) - began) / 1000000))
    echo "two keys: the show ended $elapsed ms after the start"
    ((elapsed >= 2000)) || fail "the keys came faster than one a second: $elapsed ms"
    shows "$work/headless.png"
    xdotool key space
    expect_status 0
    # --typeahead answers the first prompt as the first picture loads, --keys the second.
    rm -f "$work/status"
    start --sound off --typeahead '12{Enter}' --keys '7{Enter}'
    "$binary" --dir "$pictures" --keys '12{Enter}7{Enter}' --screenshot "$work/headless.png" > /dev/null
    wait_until "the end of the show" show_ended
    shows "$work/headless.png"
    xdotool key space
    expect_status 0
    ;;

  small_display)
    # A display with no room for the scale asked: the window opens at the largest
    # that fits, and standard error says so.
    stop_x_server
    start_x_server "$work/xvfb.log" 800x600
    start --sound off --scale 8
    size=$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' ')
    [[ $size == "WIDTH=720 HEIGHT=400 " ]] || fail "the window is $size"
    shows "$pictures/demo1.png" $((23 * 16))
    said="a window of 5760x3200 (--scale 8) is larger than the display's usable area, 800x600: it opens at 720x400"
    grep -qxF "slideshow: $said (--scale 1)" "$work/stderr" || fail "no word of the lower scale"
    kill -TERM "$program"
    expect_status 143
    ;;

  no_display)
    # Nowhere to show the window: SDL would fall back on drawing into memory, and the
    # show would wait for keys nobody can type. The message says what was tried.
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$binary" --window --sound off --dir "$pictures" \
      > "$work/stdout" 2> "$work/stderr" || status=$?
    [[ $status == 69 ]] || fail "exit status $status, expected 69"
    grep -qx 'slideshow: cannot open a window: no display is named (DISPLAY and WAYLAND_DISPLAY are not set)' \
      "$work/stderr" || fail "no word of the missing display"
    # A display named that does not answer: that one, and nothing of the libraries.
    status=0
    env -u WAYLAND_DISPLAY DISPLAY=:4093 timeout 20 "$binary" --window --dir "$pictures" \
      > "$work/stdout" 2> "$work/stderr" || status=$?
    [[ $status == 69 ]] || fail "exit status $status, expected 69"
    [[ $(cat "$work/stderr") == 'slideshow: cannot open a window: DISPLAY=:4093 does not answer' ]] ||
      fail "not what was tried, or more than that"
    ;;

  no_audio_device)
    # The default sound on a machine without an audio device: the first picture comes
    # at once, the title and standard error say the show is silent, and the audio
    # library says nothing of its own.
    SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=/dev/null start
    shows "$pictures/demo1.png" $((23 * 16))
    silent() { [[ $(xdotool getwindowname "$window") == "slideshow (silent: no audio device)" ]]; }
    wait_until "the title to say the show is silent" silent
    kill -TERM "$program"
    expect_status 143
    grep -q '^slideshow: no audio device (.*); the speaker is silent$' "$work/stderr" || fail "no notice of the device"
    ! grep -v '^slideshow: ' "$work/stderr" | grep -q . || fail "the libraries wrote to standard error"
    ;;

  *) fail "no such scenario" ;;
esac
echo "PASS [window $scenario]"

#!/usr/bin/env bash
# The project's own commands as a person runs them from a folder of their own:
# scripts/show takes every path from the caller's directory (the pictures given,
# --dir, the results, F12's screenshot in the window), and scripts/web sets up,
# builds and serves the page from a fresh clone alone.
#   scripts_test.sh PROJECT BUILD_DIR SCENARIO
# scripts/show builds in BUILD_DIR (SLIDESHOW_BUILD_DIR), where the program is built
# already. Each runs in a process group of its own, ended whole with the test.
set -euo pipefail

project=$(realpath "$1")
export SLIDESHOW_BUILD_DIR=$(realpath "$2")
scenario=$3
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
server=""  # the show or the page's server, running in the background

cleanup() {
  [[ -n $server ]] && kill -- "-$server" 2> /dev/null || true
  stop_x_server
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=wait_until.sh
source "$here/wait_until.sh"
# shellcheck source=x_server.sh
source "$here/x_server.sh"

fail() {
  echo "FAIL [scripts $scenario]: $*"
  [[ -s $work/stderr ]] && { echo "--- standard error:"; cat "$work/stderr"; }
  exit 1
}

# same_as REPORT ARGUMENTS...: REPORT is the report of the built program run from
# the root directory with ARGUMENTS, in which the paths are absolute.
same_as() {
  local report=$1
  shift
  (cd / && "$SLIDESHOW_BUILD_DIR/slideshow" "$@" --report - > "$work/expected.json" 2> /dev/null) || true
  cmp -s "$report" "$work/expected.json" || fail "the run is not that of slideshow $*"
}

cd "$work"
case $scenario in
  show_pictures_given)
    # Two pieces in the caller's folder, by their names there; the results beside them.
    printf '\033[1;33mART ONE\033[0m\r\n' > one.ans
    printf '\033[1;36mART TWO\033[0m\r\n' > two.ans
    "$project/scripts/show" --keys '{Enter}{Enter}' --report report.json --screenshot shot.png one.ans two.ans \
      2> "$work/stderr" || fail "status $?"
    [[ -s report.json && -s shot.png ]] || fail "the results are not in the caller's folder: $(ls)"
    same_as report.json --keys '{Enter}{Enter}' "$work/one.ans" "$work/two.ans"
    ;;

  show_dir)
    # --dir . is the caller's folder, given once: its pictures are the bundled ones
    # in the other order.
    cp "$project/pictures/demo2.pic" demo1.pic
    cp "$project/pictures/demo1.pic" demo2.pic
    for dir in '--dir .' '--dir=.'; do
      # shellcheck disable=SC2086  # the option and its value, split
      "$project/scripts/show" $dir --keys '1{Enter}' --report report.json 2> "$work/stderr" || true
      same_as report.json --dir "$work" --keys '1{Enter}'
    done
    ;;

  show_bundled)
    # Without a --dir, from a folder with none of the show's pictures: the bundled ones.
    "$project/scripts/show" --keys '1{Enter}' --report report.json 2> "$work/stderr" || true
    same_as report.json --dir "$project/pictures" --keys '1{Enter}'
    ! cmp -s report.json <(cd / && "$SLIDESHOW_BUILD_DIR/slideshow" --dir "$work" --keys '1{Enter}' --report - 2> /dev/null) ||
      fail "the bundled pictures give the run that none does"
    ;;

  show_window_f12)
    # F12 in the window saves its screenshot where the show was started.
    start_x_server "$work/xvfb.log"
    setsid "$project/scripts/show" --window --sound off 2> "$work/stderr" &
    server=$!
    window_id() { xdotool search --name '^slideshow' 2> /dev/null | head -1; }
    has_window() { [[ -n $(window_id) ]]; }
    wait_until "the window" has_window
    window=$(window_id)
    xdotool mousemove --window "$window" 100 100
    saved() { grep -q 'screenshot saved to' "$work/stderr"; }
    xdotool key F12
    wait_until "the screenshot" saved
    name=$(sed -n 's/^slideshow: screenshot saved to //p' "$work/stderr")
    [[ $name != */* && -s $work/$name ]] || fail "the screenshot $name is not in the caller's folder: $(ls "$work")"
    [[ ! -e $project/$name ]] || fail "the screenshot went to the project's folder too"
    kill -- "-$server"
    wait "$server" 2> /dev/null || true
    server=""
    ;;

  setup_elsewhere)
    # A system without Debian's package tools: nothing is installed, and the packages
    # wanted are named, so that the build can go on with what the system has.
    mkdir empty
    PATH=$work/empty "$BASH" "$project/scripts/install-packages" setup cmake libpng-dev > out 2> "$work/stderr" ||
      fail "status $?"
    grep -qF 'no Debian package tools here' "$work/stderr" || fail "no word of the missing package tools"
    grep -qF 'cmake libpng-dev' "$work/stderr" || fail "the packages wanted are not named"
    ;;

  web_fresh_clone)
    # A clone of the project, nothing built, and scripts/web alone: its page is served.
    git clone -q "$project" clone
    setsid clone/scripts/web --port 0 > web.out 2> "$work/stderr" &
    server=$!
    address() { grep -o 'http://127\.0\.0\.1:[0-9]*/' web.out | head -1; }
    # The build takes a minute or more; a script that stopped is done waiting.
    for ((tries = 0; tries < 600; tries++)); do
      [[ -n $(address) ]] || ! kill -0 "$server" 2> /dev/null && break
      sleep 1
    done
    [[ -n $(address) ]] || fail "scripts/web serves no page: $(cat web.out)"
    url=$(address)
    curl -fsS "$url" | grep -q '<canvas id="screen"' || fail "the page is not served at $url"
    [[ $(curl -fsS "${url}slideshow.wasm" | head -c 4 | od -An -c | tr -d ' ') == '\0asm' ]] ||
      fail "the page's WebAssembly is not served"
    ;;

  *) fail "unknown scenario" ;;
esac

#!/usr/bin/env bash
# The terminal front end end to end: the real program in a tmux pane of its own,
# typed at with send-keys, signalled from outside, read back with capture-pane.
#   terminal_test.sh SLIDESHOW SCENARIO
# Each scenario is one test; each has its own tmux server, which goes at the end.
set -euo pipefail

binary=$(realpath "$1")
scenario=$2
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
socket="slideshow-$scenario-$$"

cleanup() {
  # A program under script(1) outlives the pane's hang-up: it is ended by itself.
  local pid
  if pid=$(program_pid 2>/dev/null); then kill -TERM "$pid" 2>/dev/null || true; fi
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=test_pictures.sh
source "$here/test_pictures.sh"
# shellcheck source=measure_tones.sh
source "$here/measure_tones.sh"
# shellcheck source=wait_until.sh
source "$here/wait_until.sh"
# shellcheck source=viewer_pieces.sh
source "$here/viewer_pieces.sh"
pictures=$work/pictures
MakeTestPictures "$pictures"
picture_tool=$(dirname "$binary")/slideshow-picture

t() { tmux -L "$socket" "$@"; }
process_gone() { ! kill -0 "$1" 2>/dev/null; }
# Ends the scenario's tmux server, if one runs, and waits for it to be gone: a new
# server started on the socket while the old one is still going down has its first
# client told "server exited unexpectedly".
stop_server() {
  local server
  server=$(t display -p '#{pid}' 2>/dev/null) || return 0
  t kill-server 2>/dev/null || true
  wait_until "the last tmux server to end" process_gone "$server"
}

fail() {
  echo "FAIL [$scenario]: $*"
  echo "--- the pane, row by row:"
  t capture-pane -p 2>/dev/null | cat -n || true
  exit 1
}


row() { t capture-pane -p -N | sed -n "${1}p"; }          # a row of the pane, from 1
# The colours in effect where TEXT starts on ROW, as "FOREGROUND BACKGROUND": xterm
# colour numbers, or "default". capture-pane -e sends a colour only when it changes,
# so the whole pane up to that place is read.
colours_at() {
  t capture-pane -p -e -N | awk -v row="$1" -v text="$2" '
    function apply(parameters,   count, p, i) {
      count = split(parameters, p, ";")
      if (count == 0) foreground = background = "default"
      for (i = 1; i <= count; i++) {
        if (p[i] == "" || p[i] == 0) foreground = background = "default"
        else if (p[i] == 38 && p[i + 1] == 5) { foreground = p[i + 2]; i += 2 }
        else if (p[i] == 48 && p[i + 1] == 5) { background = p[i + 2]; i += 2 }
        else if (p[i] == 38 && p[i + 1] == 2) { foreground = p[i + 2] "," p[i + 3] "," p[i + 4]; i += 4 }
        else if (p[i] == 48 && p[i + 1] == 2) { background = p[i + 2] "," p[i + 3] "," p[i + 4]; i += 4 }
        else if (p[i] == 39) foreground = "default"
        else if (p[i] == 49) background = "default"
      }
    }
    BEGIN { foreground = background = "default" }
    {
      line = $0
      plain = ""
      for (;;) {
        escape = index(line, "\033[")
        chunk = escape ? substr(line, 1, escape - 1) : line
        if (NR == row && index(plain chunk, text)) { print foreground, background; exit }
        plain = plain chunk
        if (!escape) break
        line = substr(line, escape + 2)
        if (match(line, /^[0-9;]*m/)) apply(substr(line, 1, RLENGTH - 1))
        if (match(line, /^[0-9;?]*[A-Za-z]/)) line = substr(line, RLENGTH + 1)
      }
    }'
}
row_starts_with() { [[ $(row "$1") == "$2"* ]]; }
row_blank() { [[ -z $(row "$1" | tr -d ' ') ]]; }
pane_shows() { t capture-pane -p | grep -qF -- "$1"; }
ended() { [[ -e $work/status ]]; }
# The program among the pane's processes, its children or theirs, by its process
# name, which the kernel cuts to 15 characters.
process_name=slideshow
program_pid() {
  local parents generation
  parents=$(t display -p '#{pane_pid}')
  for generation in 1 2 3; do
    pgrep -x "${process_name:0:15}" -P "$parents" && return 0
    parents=$(pgrep -d, -P "$parents") || return 1
  done
  return 1
}
program_running() { program_pid > /dev/null; }
pane_dead() { [[ $(t display -p '#{pane_dead}' 2>/dev/null) == 1 ]] || ! t has-session 2>/dev/null; }
program_running_or_ended() { program_running || ended; }
bell_rang() { [[ $(t display -p '#{window_bell_flag}') == 1 ]]; }

# The SGR parameters that select a colour (30-38, 40-48, 90-97, 100-107) anywhere
# in the pane, one a line; 39 and 49, the terminal's own colours, do not count.
colour_codes() {
  t capture-pane -p -e | { grep -aoE $'\e\\[[0-9;]*m' || true; } | tr -d $'\e[m' | tr ';' '\n' |
    awk '($1 >= 30 && $1 <= 48 && $1 != 39) || ($1 >= 90 && $1 <= 107)'
}
expect_no_colours() {
  local found
  found=$(colour_codes | head -3 | tr '\n' ' ')
  [[ -z $found ]] || fail "colour codes in the pane: $found"
}
# The number of cells of ROW shown in reverse video. As with colours_at, the whole
# pane up to the row is read, since attributes carry over from row to row.
reverse_cells_on_row() {
  t capture-pane -p -e -N | sed -n "1,${1}p" | awk -v row="$1" '
    BEGIN { reverse = 0; cells = 0 }
    {
      line = $0
      while (length(line) > 0) {
        if (substr(line, 1, 2) == "\033[" && match(line, /^\033\[[0-9;]*m/)) {
          count = split(substr(line, 3, RLENGTH - 3), p, ";")
          if (count == 0) reverse = 0
          for (i = 1; i <= count; i++) {
            if (p[i] == "" || p[i] == 0 || p[i] == 27) reverse = 0
            else if (p[i] == 7) reverse = 1
          }
          line = substr(line, RLENGTH + 1)
        } else {
          if (reverse && NR == row) cells++
          line = substr(line, 2)
        }
      }
    }
    END { print cells }'
}

# Runs the program in a pane of COLUMNS x ROWS through a script that notes the
# terminal's settings before and after and then shows a prompt of its own, where
# the shell's would come. The pane's environment has neither COLORTERM nor
# NO_COLOR, but what pane_environment adds; TERM is pane_term. With record_output
# set, the program runs under script(1), which records its output in
# $work/typescript. With piped_input set, its standard input is a pipe of those
# bytes (printf's format) rather than the terminal. The program is the show with
# the test's pictures, or the command line that launch gives; the script writes
# pane_before first, as a shell's screen has something before a program.
pane_environment=
pane_term=xterm-256color
record_output=
piped_input=
launch=
pane_before=
start() {
  local columns=$1 rows=$2
  shift 2
  local command="${launch:-\"$binary\" --dir \"$pictures\"} $*"
  [[ -z $record_output ]] || command="script -qfec '$binary --dir $pictures $*' $work/typescript"
  [[ -z $piped_input ]] || command="printf '$piped_input' | $command"
  stop_server
  rm -f "$work/status"
  cat > "$work/run.sh" <<EOF
ulimit -c 0
printf '%s' '$pane_before'
stty -g > "$work/stty.before"
$command
echo \$? > "$work/status.part"
stty -g > "$work/stty.after"
mv "$work/status.part" "$work/status"
printf 'shell\$ '
exec sleep 600
EOF
  echo 'set -g status off' > "$work/tmux.conf"
  t -f "$work/tmux.conf" new-session -d -x "$columns" -y "$rows" \
    "env -u COLORTERM -u NO_COLOR $pane_environment TERM=$pane_term bash --noprofile --norc $work/run.sh"
  # A hostile picture may end the program before it is ever seen running.
  wait_until "the program to start" program_running_or_ended
}

# An interactive shell with job control in a pane of 80x25, as a person has it;
# `enter_line` then gives it a command line.
start_shell() {
  echo 'set -g status off' > "$work/tmux.conf"
  printf '%s\n' "export PS1='shell\$ '" "exec bash --noprofile --norc -i" > "$work/shell.sh"
  t -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
    "env -u COLORTERM -u NO_COLOR TERM=xterm-256color bash --noprofile --norc $work/shell.sh"
  wait_until "the shell's prompt" row_starts_with 1 'shell$ '
}
enter_line() { t send-keys -l "$1" && t send-keys Enter; }
exists() { [[ -e $1 ]]; }

at_first_prompt() { row_starts_with 5 "FIRST PICTURE" && row_starts_with 24 "press any key? "; }

expect_colours() {
  local found
  found=$(colours_at "$1" "$2")
  [[ $found == "$3" ]] || fail "'$2' on row $1 has colours '$found', expected '$3'"
}

expect_status() {
  wait_until "the program to end" ended
  local status
  status=$(cat "$work/status")
  [[ $status == "$1" ]] || fail "exit status $status, expected $1"
}

expect_terminal_restored() {
  cmp -s "$work/stty.before" "$work/stty.after" ||
    fail "stty -g changed: $(cat "$work/stty.before") became $(cat "$work/stty.after")"
  [[ $(t display -p '#{cursor_flag}') == 1 ]] || fail "the cursor is hidden after the end"
}

case $scenario in
  show)
    start 80 25
    wait_until "the first picture and its prompt" at_first_prompt
    # 256 colours: yellow on blue is 227 on 19, white on red 231 on 124, the grey on
    # blue of the rest 248 on 19; the prompt is light grey on black, 248 on 16.
    expect_colours 5 "FIRST PICTURE" "227 19"
    expect_colours 6 " " "248 19"
    [[ $(row 7) == "╔════╗"* ]] || fail "the box's CP437 glyphs: $(row 7)"
    expect_colours 7 "╔════╗" "231 124"
    expect_colours 24 "press any key? " "248 16"
    t send-keys -l '12'
    wait_until "the typed keys to echo" row_starts_with 24 "press any key? 12"
    line=$(row 24)
    [[ ${line:15:2} == 12 ]] || fail "the echo does not start at column 16: '$line'"
    [[ $(t display -p '#{cursor_y},#{cursor_x}') == 23,17 ]] ||
      fail "the cursor is at $(t display -p '#{cursor_y},#{cursor_x}') (from 0), not after the echo"
    t send-keys Enter
    wait_until "the second picture and its prompt" pane_shows "SECOND PICTURE"
    wait_until "the second prompt" row_starts_with 24 "press any key? "
    t send-keys Enter
    expect_status 0
    expect_terminal_restored
    # The program's cursor ended on row 24, so the shell's prompt is on row 25, below
    # the second picture, which stays on the screen.
    wait_until "the shell's prompt on row 25" row_starts_with 25 'shell$ '
    pane_shows "SECOND PICTURE" || fail "the last screen did not stay"
    ;;

  colour_depths)
    # 24-bit colour where COLORTERM says so: the adapter's exact yellow on blue.
    pane_environment=COLORTERM=truecolor
    start 80 25
    wait_until "the first prompt" at_first_prompt
    expect_colours 5 "FIRST PICTURE" "255,255,85 0,0,170"
    expect_colours 7 "╔════╗" "255,255,255 170,0,0"
    t send-keys Enter Enter
    expect_status 0
    # NO_COLOR: no colour at all, the glyphs as they are.
    pane_environment="COLORTERM=truecolor NO_COLOR=1"
    start 80 25
    wait_until "the first prompt" at_first_prompt
    expect_colours 5 "FIRST PICTURE" "default default"
    expect_colours 7 "╔════╗" "default default"
    t send-keys Enter Enter
    expect_status 0
    ;;

  small_terminal)
    # Smaller than the screen both ways: the part of the screen around the cursor,
    # from its left edge, with the notice below in as many words as fit.
    start 60 20
    wait_until "the prompt above the notice" row_starts_with 19 "press any key? "
    row_starts_with 20 "The show goes on in 60x19 of its 80x25; 80x25 shows it all" || fail "no notice on the last row"
    row_starts_with 2 "╔════╗" || fail "the rows above the prompt are not the screen's"
    expect_colours 2 "╔════╗" "231 124"
    t send-keys -l '12'
    wait_until "the typed keys to echo" row_starts_with 19 "press any key? 12"
    # An answer past the right edge takes the view along, and back.
    t send-keys -l "$(printf '3%.0s' {1..48})"
    wait_until "the view to follow the cursor" row_starts_with 19 "any key? 1233"
    [[ $(t display -p '#{cursor_y},#{cursor_x}') == 18,59 ]] ||
      fail "the cursor is at $(t display -p '#{cursor_y},#{cursor_x}') (from 0), not after the echo"
    t send-keys -N 48 BSpace
    only_12_typed() { [[ $(row 19) =~ ^"press any key? 12"\ *$ ]]; }
    wait_until "the view back at the left" only_12_typed
    t resize-window -x 30 -y 10
    wait_until "the shortest notice" row_starts_with 10 "30x9 of its 80x25"
    row_starts_with 9 "press any key? 12" || fail "the prompt is not above the notice at 30x10"
    t send-keys -N 2 BSpace
    t resize-window -x 80 -y 25
    wait_until "the whole screen" at_first_prompt
    # 80x24, the size of most terminals: the screen's rows around the prompt, and
    # the notice on the last row, in the terminal's own colours.
    t resize-window -x 80 -y 24
    wait_until "the prompt above the notice" row_starts_with 23 "press any key? "
    row_starts_with 24 "The show goes on in 23 of its 25 rows, around the cursor; 80x25 shows them all" ||
      fail "no notice on the last row"
    [[ $(reverse_cells_on_row 24) == 0 ]] || fail "the notice is in reverse video"
    expect_colours 24 "The show goes on" "default default"
    row_starts_with 4 "FIRST PICTURE" || fail "the rows above the prompt are not the screen's"
    t send-keys -l '12'
    wait_until "the typed keys to echo" row_starts_with 23 "press any key? 12"
    # Grown to 80x25 in the middle of the show: the whole screen, no notice.
    t resize-window -x 80 -y 25
    wait_until "the whole screen once the terminal is large enough" at_first_prompt
    ! pane_shows "The show goes on" || fail "the notice stayed"
    t resize-window -x 80 -y 24
    wait_until "the prompt above the notice again" row_starts_with 23 "press any key? 12"
    t send-keys Enter
    wait_until "the second picture" pane_shows "SECOND PICTURE"
    t send-keys Enter
    expect_status 0
    expect_terminal_restored
    # The notice is gone and the shell's prompt is on the last row, below the screen.
    wait_until "the shell's prompt on the last row" row_starts_with 24 'shell$ '
    pane_shows "SECOND PICTURE" || fail "the last screen did not stay"
    ;;

  unknown_term)
    # A terminal type this machine's terminfo lacks, as ssh brings from a newer
    # terminal: drawn all the same, with the cursor placed and the eight colours.
    pane_term=xterm-elsewhere
    start 80 25
    wait_until "the first prompt" row_starts_with 24 "press any key? "
    wait_until "the notice" row_starts_with 25 "TERM=xterm-elsewhere is unknown here: plain ANSI, 8 colours"
    row_starts_with 5 "FIRST PICTURE" || fail "the picture is not drawn"
    codes=$(colour_codes | sort -u | tr '\n' ' ')
    [[ $codes == *"33 "* && $codes == *"44 "* ]] || fail "yellow on blue is not in the eight colours: $codes"
    ! t capture-pane -p -e | grep -qE $'\e\\[[0-9;]*[34]8;[25];' || fail "colours beyond the eight"
    # The notice goes after a few seconds, and the screen's last row comes back.
    wait_until "the notice to go" row_blank 25
    at_first_prompt || fail "the screen is not the program's after the notice"
    t send-keys -l '3'
    wait_until "the typed key to echo" row_starts_with 24 "press any key? 3"
    t send-keys Enter Enter
    expect_status 0
    expect_terminal_restored
    # Said again where it stays, below the last screen.
    wait_until "the notice on standard error" pane_shows \
      "slideshow: TERM=xterm-elsewhere is not in this machine's terminfo database"
    ;;

  ctrl_z_refused)
    # The program as the pane's own command, as `tmux new-session slideshow` or
    # `xterm -e slideshow` run it: no shell with job control would continue a stop,
    # so Ctrl-Z and SIGTSTP are refused and the show goes on.
    stop_server
    echo 'set -g status off' > "$work/tmux.conf"
    t -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
      "exec env -u COLORTERM -u NO_COLOR TERM=xterm-256color $binary --dir $pictures"
    wait_until "the first prompt" at_first_prompt
    t send-keys C-z
    wait_until "the refusal" row_starts_with 25 "Not suspended: no shell with job control would continue it"
    [[ $(ps -o state= -p "$(t display -p '#{pane_pid}')") != T* ]] || fail "the program stopped"
    kill -TSTP "$(t display -p '#{pane_pid}')"
    t send-keys -l '56'
    wait_until "the typed keys to echo" row_starts_with 24 "press any key? 56"
    [[ $(ps -o state= -p "$(t display -p '#{pane_pid}')") != T* ]] || fail "SIGTSTP stopped the program"
    wait_until "the notice to go" row_blank 25
    t send-keys Enter
    wait_until "the second picture" pane_shows "SECOND PICTURE"
    t send-keys Enter
    wait_until "the program to end" pane_dead
    ;;

  dumb_terminal)
    # No cursor to place: the show goes on as a line-mode program's would, each
    # prompt written as the program waits at it and the answer typed after it.
    pane_term=dumb
    start 80 40
    wait_until "the notice" pane_shows "slideshow: TERM=dumb cannot place the cursor; the show goes on line by line"
    wait_until "the first picture before any key" pane_shows "FIRST PICTURE"
    wait_until "the first prompt" pane_shows "press any key?"
    ! pane_shows "SECOND PICTURE" || fail "the second picture came before the first answer"
    t send-keys -l 'x'
    t send-keys Enter
    wait_until "the refusal of a line that is no number" pane_shows "?Redo from start"
    t send-keys -l '12'
    t send-keys Enter
    wait_until "the second picture after the answer" pane_shows "SECOND PICTURE"
    t send-keys Enter
    expect_status 0
    history=$(t capture-pane -p -S -200)
    [[ $(grep -c 'FIRST PICTURE' <<<"$history") == 1 ]] || fail "the first picture was written more than once"
    grep -qx 'press any key? x' <<<"$history" || fail "the answer is not on its prompt's line"
    grep -qx 'press any key? 12' <<<"$history" || fail "the second answer is not on its prompt's line"
    expect_no_colours
    expect_terminal_restored
    # The show's own pictures, drawn to their first row: every row of the second is
    # written after the first answer, as the picture holds them.
    pictures=$(realpath "$here/../../pictures")
    start 80 60
    wait_until "the first prompt" pane_shows "press any key?"
    t send-keys Enter
    at_second_prompt() { (($(t capture-pane -p | grep -c 'press any key?') == 2)); }
    wait_until "the second prompt" at_second_prompt
    t send-keys Enter
    expect_status 0
    "$(dirname "$binary")/slideshow-picture" export "$pictures/demo2.pic" -o "$work/second.txt"
    sed -e $'s/\e\\[[0-9;]*m//g' -e 's/ *$//' "$work/second.txt" | sed -n '1,23p' > "$work/picture.txt"
    t capture-pane -p -S -200 | grep -A23 -xF 'press any key?' | sed -n '2,24p' > "$work/written.txt"
    diff "$work/picture.txt" "$work/written.txt" > "$work/differences" ||
      fail "the second picture as written differs from the picture:$(echo; cat "$work/differences")"
    ;;

  dumb_terminal_signals)
    # Line by line, the show at its first prompt, waiting for the line typed: SIGTERM
    # and SIGHUP end the run with its report written, SIGINT and Ctrl-C typed are
    # Ctrl-Break, which the show ends on.
    pane_term=dumb
    for how in TERM HUP INT typed; do
      rm -f "$work/report.json"
      start 80 40 --report "$work/report.json"
      wait_until "$how: the first prompt" pane_shows "press any key?"
      case $how in
        typed) t send-keys C-c ;;
        *) kill "-$how" "$(program_pid)" ;;
      esac
      case $how in
        TERM | HUP)
          expect_status $((128 + $(kill -l "$how")))
          [[ $(jq -r '.stop + " " + (.signal | tostring)' "$work/report.json") == "signal $(kill -l "$how")" ]] ||
            fail "SIG$how: the report does not say the signal ended the run"
          ;;
        *)
          expect_status 3
          wait_until "$how: *Break*" pane_shows "*Break*"
          [[ -s $work/report.json ]] || fail "$how: no report"
          ;;
      esac
      expect_terminal_restored
      echo "$how: status $(cat "$work/status")"
    done
    ;;

  headless_on_terminal)
    # Headless with its standard output on a terminal, its keys from a pipe or
    # from --keys: the last screen is written where the cursor was, in its
    # colours, white on green on the second picture's title.
    for how in pipe keys; do
      piped_input=
      if [[ $how == pipe ]]; then piped_input='\n\n'; set --; else set -- --keys '{Enter}{Enter}'; fi
      start 80 30 "$@"
      expect_status 0
      title=$(t capture-pane -p | grep -n 'SECOND PICTURE' | cut -d: -f1)
      [[ -n $title ]] || fail "$how: the last screen is not written"
      expect_colours "$title" "SECOND PICTURE" "231 34"
      wait_until "$how: the shell's prompt after the screen" row_starts_with 26 'shell$ '
    done
    # A terminal that cannot be drawn on gets the screen as text in its charset.
    pane_term=dumb
    pane_environment=LC_ALL=C
    start 80 30 --keys '{Enter}{Enter}'
    expect_status 0
    pane_shows "SECOND PICTURE" || fail "TERM=dumb: the last screen is not written"
    expect_no_colours
    ;;

  told_afterwards)
    # Below the last screen, what the person should know of the run, and only what
    # is so: no audio device for --sound speaker, and that a tone rang the bell in
    # its place only after a run that had one.
    pane_environment="SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=/dev/null"
    for tone in no yes; do
      start 80 25 --sound speaker
      wait_until "the first prompt" at_first_prompt
      wait_until "the notice of the device" row_starts_with 25 "No audio device"
      if [[ $tone == yes ]]; then
        t send-keys Up
        wait_until "the bell of the refusal sound" bell_rang
      fi
      t send-keys Enter
      wait_until "the second picture" pane_shows "SECOND PICTURE"
      t send-keys Enter
      expect_status 0
      wait_until "the word on the device" pane_shows "slideshow: no audio device ("
      # Its reason is the audio library's, of any length: the lines wrapped are joined.
      said=$(t capture-pane -p -J | grep -F "slideshow: no audio device (")
      if [[ $tone == yes ]]; then
        [[ $said == *"); a tone rang the bell instead" ]] || fail "no word of the bell after a tone: $said"
      else
        [[ $said == *")" ]] || fail "more than the device after a run without a tone: $said"
      fi
    done
    # Mode 7 with pictures made for the colour adapter: a blank screen, and why.
    pane_environment=
    pictures=$(realpath "$here/../../pictures")
    start 80 25 --video-mode 7
    wait_until "the first prompt" row_starts_with 24 "press any key? "
    t send-keys Enter Enter
    expect_status 0
    wait_until "the word on the pictures" pane_shows "slideshow: the pictures were loaded at B800h"
    ;;

  vt100)
    # The cursor is placed but there are no colours: the monochrome adapter's looks.
    pane_term=vt100
    start 80 25
    wait_until "the first prompt" at_first_prompt
    [[ $(row 7) == "╔════╗"* ]] || fail "the box's glyphs: $(row 7)"
    t send-keys -l '3'
    wait_until "the typed key to echo" row_starts_with 24 "press any key? 3"
    expect_no_colours
    t send-keys Enter Enter
    expect_status 0
    expect_terminal_restored
    ;;

  c_locale)
    # An ASCII terminal: every glyph one byte, so every row keeps its 80 columns.
    pane_environment="LC_ALL=C"
    start 80 25
    wait_until "the first prompt" at_first_prompt
    [[ $(row 7) == "+====+"* ]] || fail "the box in ASCII: $(row 7)"
    wide=$(t capture-pane -p | LC_ALL=C awk 'length($0) > 80 || /[^ -~]/ { print NR": "$0 }')
    [[ -z $wide ]] || fail "rows wider than the screen or not ASCII:$(echo; echo "$wide")"
    t send-keys Enter Enter
    expect_status 0
    ;;

  no_colour_picture)
    # NO_COLOR: the pictures' dark fields (the title's blue, the night sky, the lake)
    # are the terminal's own background, not reverse video, so their text keeps the
    # terminal's contrast.
    pictures=$(realpath "$here/../../pictures")
    pane_environment=NO_COLOR=1
    start 80 25
    wait_until "the first prompt" row_starts_with 24 "press any key? "
    for title_row in 2 6 16; do
      cells=$(reverse_cells_on_row $title_row)
      ((cells == 0)) || fail "row $title_row of the title has $cells cells in reverse video"
    done
    t send-keys Enter
    wait_until "the second picture" pane_shows "evening at the lake"
    expect_no_colours
    for picture_row in 2 14 18 22; do
      cells=$(reverse_cells_on_row $picture_row)
      ((cells == 0)) || fail "row $picture_row of the lake has $cells cells in reverse video"
    done
    t send-keys Enter
    expect_status 0
    ;;

  sigterm)
    start 80 25
    wait_until "the first prompt" at_first_prompt
    t send-keys -l '34'
    wait_until "the typed keys to echo" row_starts_with 24 "press any key? 34"
    kill -TERM "$(program_pid)"
    expect_status $((128 + 15))
    expect_terminal_restored
    ;;

  sigint)
    start 80 25
    wait_until "the first prompt" at_first_prompt
    kill -INT "$(program_pid)"
    wait_until "*Break*" pane_shows "*Break*"
    expect_status 3
    expect_terminal_restored
    ;;

  break_forced)
    # A picture that keeps every break from the program: the person's Ctrl-C, typed or
    # sent as SIGINT, ends the run all the same, its results written and its report
    # saying so.
    MakeHostilePicture "$pictures/demo1.pic" break_ignored
    for how in typed signal; do
      rm -f "$work/report.json"
      start 80 25 --report "$work/report.json"
      wait_until "the first prompt" row_starts_with 24 "press any key? "
      if [[ $how == typed ]]; then t send-keys C-c; else kill -INT "$(program_pid)"; fi
      expect_status 130
      expect_terminal_restored
      grep -q '"stop": "break"' "$work/report.json" || fail "$how: the report does not say the break ended the run"
      signal=$(jq '.signal' "$work/report.json")
      [[ $how == typed && $signal == null || $how == signal && $signal == 2 ]] || fail "$how: the report's signal is $signal"
      echo "a $how Ctrl-C: status 130, terminal restored"
    done
    ;;

  sigtstp | ctrl_z)
    # SIGTSTP from outside, or Ctrl-Z typed, which suspends as in any other
    # full-screen program. From an interactive shell, as job control is: a stop
    # signal sent to a process whose parent is outside its session is discarded.
    start_shell
    enter_line "stty -g > $work/stty.before; clear"
    enter_line "$binary --dir $pictures"
    wait_until "the first prompt" at_first_prompt
    if [[ $scenario == sigtstp ]]; then
      kill -TSTP "$(program_pid)"
    else
      t send-keys C-z
    fi
    wait_until "the shell to report the stop" pane_shows "Stopped"
    # Moved into place once written: the redirection makes the file before stty
    # has written a byte.
    enter_line "stty -g > $work/stty.part; mv $work/stty.part $work/stty.stopped"
    wait_until "the stopped settings" exists "$work/stty.stopped"
    cmp -s "$work/stty.before" "$work/stty.stopped" ||
      fail "the stopped program did not give the terminal back: $(cat "$work/stty.stopped")"
    enter_line "fg"
    wait_until "the full redraw after SIGCONT" at_first_prompt
    t send-keys -l '56'
    wait_until "the typed keys to echo" row_starts_with 24 "press any key? 56"
    t send-keys Enter
    wait_until "the second picture" pane_shows "SECOND PICTURE"
    t send-keys Enter
    wait_until "the shell's prompt on row 25" row_starts_with 25 'shell$ '
    enter_line "echo \$? > $work/status.part; stty -g > $work/stty.after; mv $work/status.part $work/status"
    expect_status 0
    expect_terminal_restored
    ;;

  paste)
    # 300 characters pasted at a prompt of 255: the 45 refused ones each sound the
    # refusal, but the terminal's bell rings at most once per 250 ms. The program
    # runs under script(1), whose record of the output counts the bells.
    record_output=1
    text=$(printf '%0300d' 0)
    start 80 25
    wait_until "the first prompt" at_first_prompt
    begin=$(date +%s.%N)
    t set-buffer "$text"
    t paste-buffer -p
    line_full() { (($(t capture-pane -p | tr -cd 0 | wc -c) >= 255)); }
    wait_until "the pasted line to fill up" line_full
    sleep 6  # the refusals of 45 keys, 110 ms each
    elapsed=$(awk -v b="$begin" -v e="$(date +%s.%N)" 'BEGIN { print e - b }')
    bells=$(tr -cd '\a' < "$work/typescript" | wc -c)
    allowed=$(awk -v s="$elapsed" 'BEGIN { print int(s / 0.25) + 1 }')
    echo "bells: $bells in ${elapsed} s (at most $allowed)"
    ((bells >= 1)) || fail "no bell for the refused keys"
    ((bells <= allowed && bells < 45)) || fail "$bells bells in $elapsed s"
    t send-keys Enter Enter
    expect_status 0
    # A Ctrl-C typed right after a paste breaks at once, not after the paste's refusals.
    start 80 25
    wait_until "the first prompt" at_first_prompt
    t set-buffer "$text"
    t paste-buffer -p
    begin=$(date +%s.%N)
    t send-keys C-c
    wait_until "*Break*" pane_shows "*Break*"
    elapsed=$(awk -v b="$begin" -v e="$(date +%s.%N)" 'BEGIN { print e - b }')
    echo "Ctrl-C after the paste broke in $elapsed s"
    awk -v s="$elapsed" 'BEGIN { exit !(s < 1) }' || fail "the break took $elapsed s"
    expect_status 3
    expect_terminal_restored
    ;;

  bundled_pictures | bundled_break)
    # The show's own pictures: what the terminal shows at the end is the headless
    # run's final screen, row for row, after the same keys.
    pictures=$(realpath "$here/../../pictures")
    [[ -e $pictures/demo1.pic && -e $pictures/demo2.pic ]] || fail "the bundled pictures are missing"
    start 80 25
    wait_until "the first prompt" row_starts_with 24 "press any key? "
    if [[ $scenario == bundled_pictures ]]; then
      keys='{Enter}{Enter}'
      first_screen=$(t capture-pane -p)
      at_second_prompt() { [[ $(t capture-pane -p) != "$first_screen" ]] && row_starts_with 24 "press any key? "; }
      t send-keys Enter
      wait_until "the second picture and its prompt" at_second_prompt
      t send-keys Enter
      expect_status 0
    else
      keys='{Ctrl-Break}'
      kill -INT "$(program_pid)"
      expect_status 3
    fi
    status=0
    "$binary" --headless --dir "$pictures" --keys "$keys" > "$work/headless.screen" || status=$?
    [[ $status == "$(cat "$work/status")" ]] || fail "the headless run ended with status $status"
    sed -n '1,24p' "$work/headless.screen" > "$work/headless.txt"
    t capture-pane -p | sed -n '1,24p' > "$work/pane.txt"
    diff "$work/headless.txt" "$work/pane.txt" > "$work/differences" ||
      fail "the pane differs from the headless screen after $keys:$(echo; cat "$work/differences")"
    ;;

  art_pictures)
    # Two pieces of art given as the show's pictures: an ANSI piece and an XBin of
    # one row, each made a picture of the screen before the show.
    printf '\033[1;33;44mART ONE\033[0m\r\n\033[0;31mred line\r\n' > "$work/one.ans"
    printf 'XBIN\032\007\000\001\000\020\000' > "$work/two.xb"
    for code in 65 82 84 32 84 87 79; do printf "\\$(printf '%03o' "$code")\\057" >> "$work/two.xb"; done
    start 80 25 "$work/one.ans" "$work/two.xb"
    wait_until "the first piece and its prompt" row_starts_with 1 "ART ONE"
    wait_until "the first prompt" row_starts_with 24 "press any key? "
    expect_colours 1 "ART ONE" "227 19"
    row_starts_with 2 "red line" || fail "the piece's second row: $(row 2)"
    row_blank 3 || fail "the rows past the piece are not blank: $(row 3)"
    t send-keys Enter
    wait_until "the second piece" row_starts_with 1 "ART TWO"
    # 2Fh: white on green.
    expect_colours 1 "ART TWO" "231 34"
    t send-keys Enter
    expect_status 0
    expect_terminal_restored
    # The note on the XBin, told before the show and covered by its first picture,
    # is told again below its last screen.
    wait_until "the note again after the show" pane_shows "two.xb is C:\\DEMO2.PIC: padded"
    ;;

  sound)
    start 80 25 --wav "$work/sound.wav"
    wait_until "the first prompt" at_first_prompt
    ! bell_rang || fail "the bell rang before any tone"
    t send-keys Up
    wait_until "the bell of the refusal sound" bell_rang
    sleep 0.5  # the refusal sounds for 110 ms of wall-clock time
    t send-keys Enter
    wait_until "the second picture" pane_shows "SECOND PICTURE"
    t send-keys Enter
    expect_status 0
    ExpectRefusal "$work/sound.wav" 40 || fail "the WAV file holds no refusal sound"
    ;;

  mute)
    start 80 25 --mute
    wait_until "the first prompt" at_first_prompt
    t send-keys Up
    sleep 0.5  # the refusal's time, and more
    t send-keys -l '7'
    wait_until "the key after the refused one" row_starts_with 24 "press any key? 7"
    ! bell_rang || fail "the bell rang with --mute"
    t send-keys Enter
    wait_until "the second picture" pane_shows "SECOND PICTURE"
    t send-keys Enter
    expect_status 0
    ;;

  hostile_pictures)
    # Each ends by itself as a platform fault, at once (a wedged line a second after
    # the key that wedges it, keys nobody typed after a second of them), with the
    # terminal restored and the fault told below the last screen.
    for kind in keyboard_loop timer_loop failing_report endless_keys key_ring_outside keys_from_nowhere \
                keyboard_wedge timer_wedge; do
      pictures=$work/$kind
      MakeHostilePicture "$pictures/demo1.pic" "$kind"
      began=$(date +%s%N)
      start 80 25
      case $kind in
        keyboard_loop | keyboard_wedge) t send-keys -l 'a' ;;
        timer_wedge) t send-keys Up ;;
      esac
      expect_status 70
      elapsed=$((($(date +%s%N) - began) / 1000000))
      echo "$kind: ended $elapsed ms after the start"
      ((elapsed < 5000)) || fail "$kind ended $elapsed ms after the start"
      expect_terminal_restored
      wait_until "the fault's message" pane_shows "slideshow: platform fault: "
    done
    ;;

  signals_at_prompt)
    # Every signal whose default would end the process, sent from outside to the
    # show at its first prompt. The terminal comes back every time, with the status
    # the README gives.
    MakeTestPictures "$pictures"
    for name in HUP INT QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 PIPE ALRM TERM STKFLT XCPU XFSZ VTALRM \
                PROF IO PWR SYS RTMIN RTMAX; do
      number=$(kill -l "$name")
      case $name in
        INT) expected=3 ;;  # Ctrl-Break: "*Break*"
        PIPE | XFSZ) expected=ignored ;;  # a write that fails is told as one
        *) expected=$((128 + number)) ;;
      esac
      start 80 25
      wait_until "the first prompt" at_first_prompt
      pid=$(program_pid)
      kill "-$name" "$pid"
      if [[ $expected == ignored ]]; then
        t send-keys -l '9'
        wait_until "the key after SIG$name" row_starts_with 24 "press any key? 9"
        t send-keys Enter
        wait_until "the second picture" pane_shows "SECOND PICTURE"
        t send-keys Enter
        expected=0
      fi
      expect_status "$expected"
      expect_terminal_restored
      echo "SIG$name: status $expected, terminal restored"
    done
    ;;

  crash)
    start 80 25
    wait_until "the first prompt" at_first_prompt
    kill -SEGV "$(program_pid)"
    expect_status $((128 + 11))
    expect_terminal_restored
    ;;

  idle_cpu)
    start 80 25
    wait_until "the first prompt" at_first_prompt
    pid=$(program_pid)
    cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    wake_ups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"; }
    before=$(cpu_ticks)
    woken=$(wake_ups)
    sleep 5
    after=$(cpu_ticks)
    woken=$(($(wake_ups) - woken))
    hertz=$(getconf CLK_TCK)
    seconds=$(awk -v t=$((after - before)) -v hz="$hertz" 'BEGIN { printf "%.2f", t / hz }')
    echo "CPU time while waiting 5 s at the prompt: ${seconds} s, woken ${woken} times"
    # Near zero: the host sleeps in poll() until a key comes, not at the timer's 18.2
    # ticks a second, which the machine counts on waking.
    awk -v s="$seconds" 'BEGIN { exit !(s < 0.25) }' || fail "${seconds} s of CPU in 5 s of waiting"
    ((woken < 10)) || fail "woken ${woken} times in 5 s of waiting"
    t send-keys Enter
    wait_until "the second picture" pane_shows "SECOND PICTURE"
    t send-keys Enter
    expect_status 0
    ;;

  viewer_pack)
    # A folder of three pieces, then a .zip of them, viewed whole in the terminal as
    # a pager views them: the same screens from both after each step of the table,
    # and at the end the terminal given back as it was, the shell's screen from
    # before the viewer back in place.
    MakeViewerPieces "$work"
    launch="\"$picture_tool\" view"
    process_name=slideshow-picture
    pane_before=$'on the screen before\n'
    status_of_a='a-tall.ans  1/3  "Tall piece" by Tester of Tests  rows'
    # Each step: the keys sent, then the check: a row (from 1) that starts or ends
    # with a text, or the text anywhere in the pane, or nowhere.
    steps=(
      "|starts|1|row 1"
      "|starts|25|$status_of_a 1-24 of 70"
      "|ends|25|? keys"
      "Down|starts|1|row 2"
      "End|starts|24|row 70 last row"
      "End|starts|25|$status_of_a 47-70 of 70"
      "Home|starts|1|row 1"
      "Space|starts|1|row 25"
      "BSpace|starts|1|row 25"
      "b|starts|1|row 1"
      "n|starts|25|b-wide.bin  2/3  \"Wide piece\" by Tester"
      "|ends|25|rows 1-24 of 25  columns 1-80 of 160"
      "|starts|1|left 1"
      "Right|ends|25|rows 1-24 of 25  columns 41-120 of 160"
      "Right|ends|1|right 1"
      "Right|ends|24|right 24"
      "Left|ends|25|rows 1-24 of 25  columns 41-120 of 160"
      "Tab|starts|25|c-ice.ans  3/3  \"Icy piece\" by Tester of Tests  rows 1-1 of 1"
      "|starts|1|ICY plain"
      "i|shows||Title     Icy piece"
      "i|starts|1|ICY plain"
      "p|starts|25|b-wide.bin  2/3"
      "BTab|starts|25|a-tall.ans  1/3"
      "?|shows||the SAUCE record"
      "Escape|gone||the SAUCE record"
    )
    step_holds() {
      local check=$1 at=$2 text=$3
      case $check in
        starts) row_starts_with "$at" "$text" ;;
        ends) [[ $(row "$at" | sed 's/ *$//') == *"$text" ]] ;;
        shows) pane_shows "$text" ;;
        gone) ! pane_shows "$text" ;;
      esac
    }
    for source in pieces pack.zip; do
      start 80 25 "$work/$source"
      step=0
      for entry in "${steps[@]}"; do
        IFS='|' read -r keys check at text <<<"$entry"
        # BSpace stands for nothing the viewer takes: the screen stays.
        [[ -z $keys ]] || t send-keys "$keys"
        wait_until "$source, step $step ($keys): $check $at '$text'" step_holds "$check" "$at" "$text"
        t capture-pane -p -e > "$work/$source.$step"
        step=$((step + 1))
      done
      # Bright backgrounds rather than blink, as the piece's SAUCE record says.
      t send-keys n n
      wait_until "the iCE piece again" row_starts_with 1 "ICY plain"
      expect_colours 1 "ICY" "231 63"
      t send-keys q
      expect_status 0
      expect_terminal_restored
      wait_until "the shell's screen from before" row_starts_with 1 "on the screen before"
      row_starts_with 2 'shell$ ' || fail "the shell's prompt is not below what was there before: $(row 2)"
      ! pane_shows "row 1" || fail "the viewer's screen stayed"
    done
    for ((step = 0; step < ${#steps[@]}; step++)); do
      diff "$work/pieces.$step" "$work/pack.zip.$step" > "$work/differences" ||
        fail "the .zip's screen differs from the folder's after step $step:$(echo; cat "$work/differences")"
    done
    # Scrolled screens drawn as changes are the screens the headless viewer ends at.
    start 80 25 "$work/pieces/a-tall.ans"
    wait_until "the tall piece" row_starts_with 1 "row 1"
    t send-keys Down Down Down PPage NPage Down End Up Up
    wait_until "the keys to be taken" pane_shows "rows 45-68 of 70"
    "$picture_tool" view --headless --keys '{Down}{Down}{Down}{PgUp}{PgDn}{Down}{End}{Up}{Up}' \
      "$work/pieces/a-tall.ans" | sed 's/ *$//' > "$work/headless.txt"
    t capture-pane -p | sed 's/ *$//' > "$work/pane.txt"
    diff "$work/headless.txt" "$work/pane.txt" > "$work/differences" ||
      fail "the pane differs from the headless screen:$(echo; cat "$work/differences")"
    t send-keys q
    expect_status 0
    ;;

  viewer_sizes)
    # The viewer's screen is the terminal's, followed as it is resized: the status
    # line on its last row, the rows above it the piece's. SIGTERM ends it with the
    # terminal given back.
    MakeViewerPieces "$work"
    launch="\"$picture_tool\" view"
    process_name=slideshow-picture
    start 30 6 "$work/pieces/a-tall.ans"
    wait_until "the status line on the last row" row_starts_with 6 'a-tall.ans  1/1  1-5/70'
    row_starts_with 5 "row 5" || fail "the rows above the status line: $(row 5)"
    t send-keys End
    wait_until "the last row" row_starts_with 5 "row 70 last row"
    t resize-window -x 80 -y 25
    wait_until "the status line on the new last row" pane_shows "rows 47-70 of 70"
    row_starts_with 24 "row 70 last row" || fail "the last row after growing: $(row 24)"
    row_starts_with 25 "a-tall.ans  1/1" || fail "the status line after growing: $(row 25)"
    # Smaller again, the same row at the top, as pagers keep it.
    t resize-window -x 60 -y 15
    wait_until "the status line after shrinking" row_starts_with 15 "a-tall.ans  1/1  rows 47-60 of 70"
    row_starts_with 1 "row 47" || fail "the top row after shrinking: $(row 1)"
    # Larger than the adapter's screens: as many rows as the terminal has.
    t resize-window -x 170 -y 40
    wait_until "the status line on row 40" row_starts_with 40 "a-tall.ans  1/1"
    row_starts_with 39 "row 70 last row" || fail "the last row on 40 rows: $(row 39)"
    pane_shows "rows 32-70 of 70" || fail "the status line on 40 rows: $(row 40)"
    t send-keys Home
    wait_until "the top" row_starts_with 1 "row 1"
    kill -TERM "$(program_pid)"
    expect_status $((128 + 15))
    expect_terminal_restored
    ;;

  viewer_signals)
    # SIGINT, the signals that would end the process and a crash end the viewer with
    # 128 plus the signal's number, the terminal given back with the shell's screen
    # from before.
    MakeViewerPieces "$work"
    launch="\"$picture_tool\" view"
    process_name=slideshow-picture
    pane_before=$'on the screen before\n'
    for name in INT TERM HUP QUIT USR1 SEGV ABRT; do
      start 80 25 "$work/pieces"
      wait_until "SIG$name: the first piece" row_starts_with 1 "row 1"
      kill "-$name" "$(program_pid)"
      expect_status $((128 + $(kill -l "$name")))
      expect_terminal_restored
      wait_until "SIG$name: the shell's screen from before" row_starts_with 1 "on the screen before"
      ! pane_shows "row 1" || fail "SIG$name: the viewer's screen stayed"
    done
    ;;

  viewer_refused)
    # Without a terminal to draw on, the viewer says so and points to --headless.
    MakeViewerPieces "$work"
    status=0
    "$picture_tool" view "$work/pieces" < /dev/null > "$work/out" 2> "$work/err" || status=$?
    [[ $status == 2 ]] || fail "exit status $status without a terminal"
    grep -qF -- "--headless" "$work/err" || fail "no word of --headless: $(cat "$work/err")"
    launch="\"$picture_tool\" view"
    process_name=slideshow-picture
    pane_term=dumb
    start 80 25 "$work/pieces"
    expect_status 2
    wait_until "the refusal" pane_shows "TERM=dumb cannot place the cursor"
    pane_shows "--headless" || fail "the refusal does not point to --headless"
    expect_terminal_restored
    ;;

  *)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac
echo "PASS [$scenario]"

# Sourced by the scripts that need an X server of their own (the window's tests and
# its benchmark), after wait_until.sh; the script that sources it defines fail.

x_server=""
x_server_log=""

x_answers() { xdotool getdisplaygeometry > /dev/null 2>&1; }

# start_x_server LOG [SIZE]: Xvfb of SIZE (1280x1024 unless given) on a display
# number it picks itself, so that parallel runs do not meet; returns with DISPLAY
# set once the server answers.
start_x_server() {
  local displayfd display size=${2:-1280x1024}
  x_server_log=$1
  exec {displayfd}<> <(:)
  # -noreset: by default the server starts over each time its last client goes,
  # and the probes below and the tests' xdotool calls come and go all the time; a
  # client that connects during a reset can be turned away.
  Xvfb -displayfd "$displayfd" -noreset -screen 0 "${size}x24" -nolisten tcp > "$x_server_log" 2>&1 &
  x_server=$!
  read -r -t 20 -u "$displayfd" display || fail "Xvfb did not start: $(cat "$x_server_log")"
  exec {displayfd}<&-
  export DISPLAY=":$display"
  # A server that has said its number may still not answer, and a window asked of
  # no server goes nowhere.
  wait_until "the X server to answer" x_answers
}

# Ends the server and waits for it to be gone, so that the next one started may
# take its display number afresh.
stop_x_server() {
  [[ -n $x_server ]] || return 0
  kill "$x_server" 2> /dev/null || true
  wait "$x_server" 2> /dev/null || true
  x_server=""
}

# Sourced by the end-to-end scripts that watch a running show; the script that
# sources it defines fail, which says what the show looked like.

# Polls until the command succeeds, for up to 20 seconds.
wait_until() {
  local what=$1 tries
  shift
  for ((tries = 0; tries < 200; tries++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

# Measures the tones of a WAV file with sox. Source this file, then
#   MeasureTones FILE
# prints a line per tone, in order: its frequency in Hz and its length in ms, from
# the rising edges of the decoded wave (a tone ends where the waves change length
# by more than 40%), then the frequency of the strongest line of sox's spectrum of
# 40 ms inside the tone (lines 10.8 Hz apart), or 0 for a tone too short for one.
# The silence before the first tone is cut; tones must follow each other without gaps.
MeasureTones() {
  local file=$1 trimmed
  trimmed=$(mktemp --suffix=.wav)
  sox "$file" "$trimmed" silence 1 1 1%
  local hz ms start
  sox "$trimmed" -t dat - | awk '
    /^;/ { next }
    {
      if (previous <= 0 && $2 > 0) edges[count++] = $1
      if (samples++ == 1) step = $1 - lastTime
      if ($2 != 0) soundEnd = $1 + step
      lastTime = $1
      previous = $2
    }
    function tone(from, to, finish) {
      printf "%.0f %.1f %.4f\n", (to > from ? (to - from) / (edges[to] - edges[from]) : 0),
        (finish - edges[from]) * 1000, edges[from]
    }
    END {
      first = 0
      for (i = 1; i < count; i++) {
        period = edges[i] - edges[i - 1]
        if (i - first == 1) { reference = period; continue }
        if (period > 1.4 * reference || period < reference / 1.4) {
          tone(first, i - 1, edges[i - 1])
          first = i - 1
          reference = period
        }
      }
      if (count > 0) tone(first, count - 1, soundEnd)
    }' | while read -r hz ms start; do
      local peak=0
      if awk -v ms="$ms" 'BEGIN { exit !(ms >= 50) }'; then
        peak=$(sox "$trimmed" -n trim "$(awk -v s="$start" 'BEGIN { print s + 0.005 }')" 0.040 stat -freq 2>&1 |
          awk 'NF == 2 && $1 ~ /^[0-9.]+$/ && $2 > power { power = $2; hz = $1 } END { printf "%.0f", hz }')
      fi
      echo "$hz $ms $peak"
    done
  rm -f "$trimmed"
}

# ExpectRefusal FILE [SLACK_MS]: the first two tones are about 55 ms of 1000 Hz, then
# about 55 ms of 500 Hz, each within 5 ms, or SLACK_MS more for a run on the wall
# clock, where a busy host wakes the program late for the tick that ends a tone. On
# the wall clock a host that stops the program between the two bytes of a divisor
# lets the half-written divisor sound for a moment: sounds under 2 ms are no tones.
# Prints what it measured; returns 1 when they are not.
ExpectRefusal() {
  local tones slack=${2:-0}
  tones=$(MeasureTones "$1" | awk '$2 >= 2')
  echo "tones measured (Hz, ms, Hz of the spectrum's peak):"
  echo "$tones" | sed 's/^/  /'
  echo "$tones" | awk -v slack="$slack" '
    function near(value, target, tolerance) { return value >= target - tolerance && value <= target + tolerance }
    function lasts(ms) { return ms >= 50 && ms <= 60 + slack }
    NR == 1 { ok1 = near($1, 1000, 20) && lasts($2) && near($3, 1000, 15) }
    NR == 2 { ok2 = near($1, 500, 10) && lasts($2) && near($3, 500, 15) }
    END { exit !(ok1 && ok2) }'
}

# Sourced by the benchmark scripts that time whole commands.
now() { date +%s%N; }
# The best wall time of $runs runs of "$@", in nanoseconds: the run least disturbed
# by the rest of the machine.
best() {
  local least=0 start took
  for ((run = 0; run < runs; run++)); do
    start=$(now)
    "$@"
    took=$(($(now) - start))
    ((least == 0 || took < least)) && least=$took
  done
  echo "$least"
}

# Sourced by the build and test scripts: `phase NAME command...` runs the
# command and prints its wall time and the CPU time (user + system) of the
# processes it ran, so that a slow step of a run shows where it is.
_phase_file=$(mktemp)
trap 'rm -f "$_phase_file"' EXIT
# CPU seconds of this shell's finished children; `times` runs in this shell,
# not in a command substitution's subshell, which would see none of them.
_phase_cpu() {
  times >"$_phase_file"
  tail -n 1 "$_phase_file" | awk '{
    s = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); s += p[1] * 60 + p[2] }
    printf "%.1f", s }'
}
phase() {
  # Names of its own: the command may set variables of the caller's names.
  local _phase_name=$1 t0 c0 c1 rc=0
  shift
  t0=$(date +%s.%N)
  _phase_cpu >"$_phase_file.c0"
  "$@" || rc=$?
  _phase_cpu >"$_phase_file.c1"
  c0=$(cat "$_phase_file.c0") c1=$(cat "$_phase_file.c1")
  rm -f "$_phase_file.c0" "$_phase_file.c1"
  awk -v n="$_phase_name" -v t0="$t0" -v t1="$(date +%s.%N)" -v c0="$c0" -v c1="$c1" \
    'BEGIN { printf "phase %s: wall %.0f s, cpu %.0f s\n", n, t1 - t0, c1 - c0 }' >&2
  return $rc
}

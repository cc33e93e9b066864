# shellcheck shell=bash
# Sourced by scripts/test.sh and scripts/pg-major.sh: their long commands run as process groups of
# their own, stopped at once with the script (SIGTERM, SIGINT, SIGHUP), so that no test goes on
# against a cluster the script has stopped; and ctest's run ends with the cases the tests could
# not run on this machine, which ctest keeps in its log only.
orv_group=""

# Runs a command as a process group of its own and returns its status.
run_group() {
  local status=0
  set -m
  "$@" &
  orv_group=$!
  set +m
  wait "$orv_group" || status=$?
  orv_group=""
  return "$status"
}

# A test stopped by SIGTERM may take seconds to write its stack; what is left after one is killed.
stop_group() {
  local group=$orv_group
  orv_group=""
  [ -n "$group" ] || return 0
  kill -TERM -- "-$group" 2>/dev/null || return 0
  sleep 1
  kill -KILL -- "-$group" 2>/dev/null || true
}
trap 'stop_group; exit 129' HUP
trap 'stop_group; exit 130' INT
trap 'stop_group; exit 143' TERM

# ctest in build folder $1 with the arguments after it; then every case a test passed over as one
# it "cannot run:" here (a skip message of that form), by entry, from ctest's log of the run.
# ctest keeps one log a build folder: a second run in the same folder waits for the first, so
# that each lists the cases of its own run.
run_ctest() {
  local build=$1 status=0 lock
  shift
  mkdir -p "$build/Testing"
  exec {lock}>"$build/Testing/orv-run.lock"
  if ! flock -n "$lock"; then
    echo "$(basename "$0"): waiting for the other test run in $build to end" >&2
    flock "$lock"
  fi
  run_group ctest --test-dir "$build" "$@" {lock}>&- || status=$?
  awk -v who="$(basename "$0")" '
    /^[0-9]+\/[0-9]+ Test: / { entry = $3 }
    /^SKIP +: .* cannot run: / {
      line = $0
      sub(/^SKIP +: [^:]*::/, "", line)
      at = index(line, " cannot run: ")
      name = substr(line, 1, at - 1)
      why = substr(line, at + 13)
      key = entry ": " why
      if (!(key in cases))
        order[++keys] = key
      cases[key] = cases[key] (count[key]++ ? ", " : "") name
    }
    END {
      if (keys)
        print who ": cases these tests cannot run on this machine (skipped; ctest counts them as passed):"
      for (k = 1; k <= keys; k++)
        printf "  %s\n    %d: %s\n", order[k], count[order[k]], cases[order[k]]
    }' "$build/Testing/Temporary/LastTest.log" 2>/dev/null || true
  exec {lock}>&-
  return "$status"
}

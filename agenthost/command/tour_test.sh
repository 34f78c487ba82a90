#!/usr/bin/env bash
# The tour, then the commands that README.md gives for driving the host by
# hand, in its order, each exiting 0 with nothing to warn of, on a lab of the
# test's own.
#
#   agenthost/command/tour_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
agenthost="$build/bin/agenthost"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export AGENTHOST_LAB="$scratch/lab.db"

fail() {
  printf 'tour test: %s\n' "$1" >&2
  [[ -f "$scratch/out" ]] && cat "$scratch/out" "$scratch/err" >&2
  exit 1
}
shows() { grep -qF -- "$1" "$scratch/out" || fail "no '$1'"; }

bash "$(dirname "$0")/tour.sh" "$build" >"$scratch/out" 2>"$scratch/err" || fail "the tour failed"
shows "deadlock picture (SVG) written to $build/deadlock.svg"
shows "no deadlock: no session waits in a cycle"

cd "$scratch"
run() {
  "$agenthost" "$@" >"$scratch/out" 2>"$scratch/err" || fail "agenthost $* exited $?"
  [[ ! -s "$scratch/err" ]] || fail "agenthost $* warned"
}
run lab-reset
run list
run call mf_GetTablespaceInfo version=9
run call 1999 sql="select sid, username from v\$session"
shows "19 rows"
run call 1016 --svg deadlock.svg --dot deadlock.dot
shows "deadlock picture (SVG) written to $scratch/deadlock.svg"
shows "deadlock picture (Graphviz source) written to $scratch/deadlock.dot"
grep -q "subgraph cluster_1 {" deadlock.dot || fail "the picture shows no cycle"
run --json call 1020
shows '"name": "LOGIC_READ"'
run lab-reset
echo "the tour and the hand commands ran as README.md says"

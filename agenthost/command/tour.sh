#!/usr/bin/env bash
# A short tour of the plug-in through the agenthost command on the bundled
# lab instance: the functions, the instance, the sessions, the tablespaces,
# then the deadlock found and drawn, one of its sessions ended, and the
# deadlock gone.
#
#   agenthost/command/tour.sh [BUILD_DIR]     (default build/tour)
set -euo pipefail

build="${1:-build/tour}"
agenthost="$build/bin/agenthost"
if [[ ! -x "$agenthost" ]]; then
  echo "tour: no $agenthost; build the project first" >&2
  exit 1
fi

step() { printf '\n=== %s\n\n' "$1"; }

step "A fresh lab instance"
"$agenthost" lab-reset

step "The functions the plug-in announces"
"$agenthost" list

step "The instance (1002)"
"$agenthost" call 1002

step "The sessions (1011)"
"$agenthost" call 1011

step "The tablespaces (1004)"
"$agenthost" call 1004

step "The sessions caught in a deadlock (1016), also drawn as a picture"
"$agenthost" call 1016 --svg "$(cd "$build" && pwd)/deadlock.svg"

# The first session of the first cycle, from the table's columns Id, sid, serial#.
read -r sid serial < <("$agenthost" --table call 1016 |
  awk -F'|' '$1 ~ /^ *1 *$/ { gsub(/ /, "", $2); gsub(/ /, "", $3); print $2, $3; exit }')
if [[ -z "${sid:-}" ]]; then
  echo "tour: the report shows no deadlock" >&2
  exit 1
fi

step "End session $sid, serial# $serial (1017)"
"$agenthost" call 1017 "sid=$sid" "serial#=$serial"

step "The deadlock is gone (1016)"
"$agenthost" call 1016

printf '\nThe lab keeps what the tour did; "%s lab-reset" brings the deadlock back.\n' "$agenthost"

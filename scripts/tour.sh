#!/usr/bin/env bash
# Builds everything, then tours the bundled lab instance with the agent host.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec agenthost/tour.sh build/default

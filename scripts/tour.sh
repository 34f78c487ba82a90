#!/usr/bin/env bash
# Builds the plug-in and the agent host, then tours the bundled lab instance.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec agenthost/tour.sh build/default

#!/usr/bin/env bash
# Installs what is missing, builds everything, then tours the bundled lab
# instance with the agent host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec agenthost/command/tour.sh build/default

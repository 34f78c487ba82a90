#!/usr/bin/env bash
# Installs what building the plug-in and the host needs, if missing, builds
# them alone, then tours the bundled lab instance with the agent host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh tour
cmake --preset tour >/dev/null
cmake --build --preset tour -j "$(nproc)"
exec agenthost/command/tour.sh build/tour

#!/usr/bin/env bash
# Installs what is missing, then runs every workflow preset in order: the
# whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, the
# concurrency tests under ThreadSanitizer, each fuzzer for a bounded time, the
# Windows DLL and its tests under Wine, the library's coverage by its own tests
# (it fails below its floor), and last the ordinary build with the integration
# tests under valgrind's memcheck and the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}"

for preset in asan tsan fuzz windows coverage default; do
  printf '\n##### %s\n' "$preset"
  cmake --workflow --preset "$preset"
done

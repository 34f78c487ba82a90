#!/usr/bin/env bash
# Installs what is missing, builds the project and runs every test: the whole
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, the concurrency
# tests under ThreadSanitizer, each fuzzer for a bounded time, the integration tests under valgrind's
# memcheck, the Windows DLL and its tests under Wine, and last the whole suite
# in the ordinary build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

run() {
  local preset=$1
  printf '\n##### %s\n' "$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

run asan
ctest --preset asan -j "$jobs"

run tsan
ctest --preset tsan -j "$jobs"

run fuzz
ctest --preset fuzz -j "$jobs"

run windows
ctest --preset windows -j "$jobs"

run default
ctest --preset valgrind
ctest --preset default -j "$jobs"

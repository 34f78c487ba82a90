#!/usr/bin/env bash
# Installs the Debian packages that are missing, so that a second run costs
# no time:
#
#   scripts/install-deps.sh tour   what building the plug-in and the host needs
#   scripts/install-deps.sh        that and what the tests need, with the GBK
#                                  locale that the Windows tests run Wine in
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# The compiler and build tools, and the libraries the agent host links.
tour_packages=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev libinih-dev nlohmann-json3-dev libgraphviz-dev libcpp-httplib-dev
)
# The test frameworks, sanitizer and fuzzer runtimes, the Windows build and
# Wine, and the programs the tests drive: memcheck, Prometheus, a browser,
# coverage and load tools.
test_packages=(
  clang libclang-rt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libexpat1-dev
  valgrind binutils
  g++-mingw-w64-x86-64-posix wine64 locales
  prometheus prometheus-alertmanager chromium chromium-driver
  python3-selenium fonts-wqy-zenhei libjs-dygraphs gcovr wrk
)
case "${1:-}" in
  tour) packages=("${tour_packages[@]}") ;;
  "") packages=("${tour_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [tour]" >&2; exit 2 ;;
esac
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

mapfile -t missing < <("$here/missing-packages.sh" "${packages[@]}")
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi

# Wine takes its ANSI code page from the glibc locale: zh_CN.GBK gives 936.
if [ "${1:-}" != tour ] && ! locale -a 2>/dev/null | grep -qix 'zh_CN\.gbk'; then
  echo "generating the locale zh_CN.GBK" >&2
  $sudo localedef -i zh_CN -f GBK zh_CN.GBK
fi

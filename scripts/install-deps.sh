#!/usr/bin/env bash
# Installs the Debian packages that building, trying and testing the project
# need, and the GBK locale that the Windows tests run Wine in. Only what is
# missing is installed, so a second run costs no time.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
packages=(
  cmake ninja-build g++ clang libclang-rt-dev pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev libinih-dev nlohmann-json3-dev libgraphviz-dev libexpat1-dev
  valgrind binutils
  g++-mingw-w64-x86-64-posix wine64 locales
  libcpp-httplib-dev prometheus prometheus-alertmanager chromium chromium-driver
  python3-selenium fonts-wqy-zenhei libjs-dygraphs gcovr wrk
)
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

mapfile -t missing < <("$here/missing-packages.sh" "${packages[@]}")
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi

# Wine takes its ANSI code page from the glibc locale: zh_CN.GBK gives 936.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.gbk'; then
  echo "generating the locale zh_CN.GBK" >&2
  $sudo localedef -i zh_CN -f GBK zh_CN.GBK
fi

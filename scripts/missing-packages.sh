#!/usr/bin/env bash
# Prints, one a line, those of the named Debian packages that are not
# installed (a package that dpkg does not know counts as missing).
set -euo pipefail
for package in "$@"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  if [ "$status" != "installed" ]; then
    printf '%s\n' "$package"
  fi
done

#!/usr/bin/env bash
# The check behind install-deps.sh: installed packages are not listed, unknown
# ones are, in the order given.
set -euo pipefail
check="$(dirname "$0")/missing-packages.sh"
installed=$(dpkg-query -W -f='${binary:Package}\n' 'bash' | head -n1)
got=$("$check" "$installed" no-such-package-dovin zz-also-missing-dovin)
want=$'no-such-package-dovin\nzz-also-missing-dovin'
if [ "$got" != "$want" ]; then
  printf 'expected:\n%s\ngot:\n%s\n' "$want" "$got" >&2
  exit 1
fi
got=$("$check" "$installed")
if [ -n "$got" ]; then
  printf 'an installed package was listed: %s\n' "$got" >&2
  exit 1
fi
# A package that dpkg remembers but that was removed is missing too.
removed=$(dpkg-query -W -f='${db:Status-Status} ${binary:Package}\n' 2>/dev/null |
          awk '$1 == "config-files" { print $2; exit }')
if [ -n "$removed" ] && [ "$("$check" "$removed")" != "$removed" ]; then
  printf 'a removed package was not listed: %s\n' "$removed" >&2
  exit 1
fi
echo "missing-packages.sh lists exactly the packages that are not installed"

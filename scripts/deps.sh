#!/usr/bin/env bash
# Installs what building and testing need, on Debian, when it is missing.
# gawk is the reference the differential corpus of AWK programs runs against;
# groff checks the manual pages, dpkg-dev makes and inspects the package.
set -euo pipefail
need=()
for pkg in g++ cmake make libgtest-dev gawk groff-base dpkg-dev clang libclang-rt-14-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${need[@]}" ||
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y g++ cmake make libgtest-dev gawk groff-base dpkg-dev
fi

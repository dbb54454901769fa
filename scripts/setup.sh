#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libxerces-c-dev libxalan-c-dev libglib2.0-dev
  libusb-1.0-0-dev libasound2-dev
  unixodbc unixodbc-dev libsqliteodbc
  locales-all sqlite3 zip
  # libxml2: what the attribute-order tests compare with; SQLite's C interface: a bench floor
  libxml2-dev libsqlite3-dev
  # lld: CI's links (-DLANE_CI_BUILD=ON)
  lld
)
# clang: CI's compiles of the tests' own code (.ci/run passes -DLANE_CI_BUILD=ON in CMAKE_ARGS);
# the usual build and ./run.sh do without it.
case " ${CMAKE_ARGS:-} " in
  *" -DLANE_CI_BUILD=ON "*) packages+=(clang) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y -qq "${missing[@]}"; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing, and makes the
# Debian source packages reachable (a deb-src entry) for the Windows cross build's pugixml.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev fonts-dejavu-core
  libpugixml-dev libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  libssl-dev openssl
  # The Windows build and its test run (scripts/test-windows.sh): MinGW-w64 with the posix thread
  # model, Wine, GoogleTest's sources, and dpkg-source to unpack pugixml's source package.
  g++-mingw-w64-x86-64-posix wine64 googletest dpkg-dev
)
if [ "${SWT_WITH_FUZZ:-0}" = 1 ]; then packages+=(clang libfuzzer-14-dev); fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
updated=0
apt_update() {
  [ "$updated" = 1 ] && return
  "${sudo_cmd[@]}" apt-get update -qq
  updated=1
}

# Source packages: apt needs a deb-src entry and its index. The entry is added once, beside the
# system's own lists, for the release this machine runs.
if ! apt-cache showsrc pugixml >/dev/null 2>&1; then
  if ! grep -Eqrs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    if [ -z "$codename" ]; then
      echo "install-deps: cannot tell the Debian release for the deb-src entry" >&2
      exit 1
    fi
    echo "Adding the deb-src entry for $codename"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$codename" "$codename" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/swt4k20-deb-src.sources >/dev/null
  fi
  apt_update
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then missing+=("$p"); fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
apt_update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# The Windows build and its tests: swt4k20_core, swt4k20-cli, core_tests and cli_tests built with
# MinGW-w64 (cmake/mingw-w64-x86_64.cmake) and run under Wine, the command-line tests starting the
# Windows swt4k20-cli.exe. The GUI is not built: Qt for Windows cannot be built here.
#
#   scripts/test-windows.sh [BUILD_DIR]      (default build-win; the packages: scripts/install-deps.sh)
#
# Kept in the build folder between runs: the checked pugixml sources, the Wine prefix (its first
# set-up takes the better part of half a minute), the objects.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build-win}")
jobs=$(nproc)

# pugixml from Debian's source package, the version the native build links, pinned by checksum.
# When Debian replaces it, apt no longer offers this version: put the new one and its checksums
# (apt-cache showsrc pugixml) here.
pugixml_version=1.13-0.2
pugixml_files=(
  "f0ef481b50b6d01b04269fe109a2cace8d9dad6f6eb089f1c9aac5a0913aa7c2  pugixml_1.13-0.2.dsc"
  "5c5ad5d7caeb791420408042a7d88c2c6180781bf218feca259fd9d840a888e1  pugixml_1.13.orig.tar.gz"
  "15ad5e40790d0155f6d4d55b7dd382974264d04e328de800a65e9fa5d5e8fb5d  pugixml_1.13-0.2.debian.tar.xz"
)
deps=$build/_deps
pugixml_src=$deps/pugixml-$pugixml_version
if [ ! -f "$pugixml_src/.checked" ]; then
  rm -rf "$deps/pugixml-fetch" "$pugixml_src"
  mkdir -p "$deps/pugixml-fetch"
  (cd "$deps/pugixml-fetch" && apt-get source --download-only -qq "pugixml=$pugixml_version" >/dev/null)
  if ! printf '%s\n' "${pugixml_files[@]}" | (cd "$deps/pugixml-fetch" && sha256sum --check --quiet --strict); then
    echo "test-windows: the pugixml source package does not match its checksums" >&2
    exit 1
  fi
  # dpkg-source checks the tarballs against the checked .dsc and applies Debian's patches.
  dpkg-source -x "$deps/pugixml-fetch/pugixml_$pugixml_version.dsc" "$pugixml_src" >/dev/null
  rm -rf "$deps/pugixml-fetch"
  touch "$pugixml_src/.checked"
fi

# -O1: the build is for the tests, and compiles in about two thirds of the time -O3 takes.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DSWT_BUILD_GUI=OFF -DSWT_BUILD_BENCH=OFF -DSWT_PUGIXML_SOURCE_DIR="$pugixml_src" \
  -DSWT_GTEST_SOURCE_DIR=/usr/src/googletest
cmake --build "$build" -j"$jobs" --target swt4k20-cli core_tests cli_tests

# The Wine server of the build's prefix lingers a moment after the tests, with Wine's own helper
# processes; the run ends when they have.
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap 'WINEPREFIX="$build/wine" timeout 60 "$wineserver" -w || true' EXIT
(cd "$build" && ctest --output-on-failure -j"$jobs" -L "core|cli" --timeout 600)

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   the Release build (core, GUI, command line, replay of the fuzz corpora) under ctest,
#   then the core tests and the fuzz corpora again under AddressSanitizer and UndefinedBehaviorSanitizer,
#   then the core and the command line built for Windows, their tests run under Wine.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSWT_SANITIZE=ON \
  -DSWT_BUILD_GUI=OFF -DSWT_BUILD_CLI=OFF -DSWT_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs" --target core_tests fuzz_esi fuzz_ethercat_block fuzz_ethercat_master fuzz_lng \
  fuzz_settings fuzz_pargen fuzz_devicenet fuzz_image fuzz_bank_dump fuzz_data_array
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs" -L "core|fuzz" --timeout 900)

./scripts/test-windows.sh build-win

echo "All tests passed."

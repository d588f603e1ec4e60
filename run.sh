#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the configurator. Its workspace
# (MASTER, PROJECTS, LANGUAGE and the settings file) lies beside the executable, in build/app.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target swt4k20
exec ./build/app/swt4k20 "$@"

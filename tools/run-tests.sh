#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs the whole test suite.
# Usage: tools/run-tests.sh [preset]   (presets: ci — the default — dev, asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-ci}"

bash tools/install-dependencies.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"

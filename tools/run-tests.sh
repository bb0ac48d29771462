#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite, then builds the
# program once more for a port-less host name and runs its site address tests, and once more for
# https and runs every test that depends on the scheme.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)"
# The program built again for a real site's host name, with no port, and its site address tests.
bash tools/test-site-host-build.sh
# The program built again for https, and the tests whose outcome depends on the scheme.
bash tools/test-https-build.sh

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite; then builds the
# program once more for a port-less host name and runs its site address tests; builds and runs the
# whole suite once more for https; then builds the suite once more with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer and runs it again.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)"
# The program built again for a real site's host name, with no port, and its site address tests.
bash tools/test-site-host-build.sh
# The whole suite built again for https.
bash tools/test-https-build.sh

cmake -S . -B build-asan -DQUOTVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DQUOTVANE_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j"$(nproc)"
ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$(nproc)"

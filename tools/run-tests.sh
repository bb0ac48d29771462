#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite; then builds the
# program once more for a port-less host name and runs its site address tests; builds and runs the
# whole suite once more for https; then builds the suite once more with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer and runs it again; then builds the
# program for Windows, once as it is and once for https, and runs the Windows tests under Wine.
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

# The Windows build from the provided SDK archive (tools/build-windows.sh), and once more for https,
# whose real program trusts the TLS front through the ROOT store of its Wine prefix.
bash tools/build-windows.sh
QUOTVANE_WINDOWS_TREE=build-windows-https bash tools/build-windows.sh -DQUOTVANE_SITE_SCHEME=https

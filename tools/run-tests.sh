#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite; then builds the
# program once more for a port-less host name and runs its site address tests; builds and runs the
# whole suite once more for https; then builds the suite once more with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer and runs it again; then builds the
# program for Windows, once as it is and once for https, and runs the Windows tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
source tools/tree.sh
build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The program built again for real sites' host names, and its site address tests.
bash tools/test-site-hosts.sh
# The whole suite built again for https.
bash tools/test-https.sh

build_and_test build-asan -DQUOTVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DQUOTVANE_BUILD_BENCHMARKS=OFF

# The Windows build from the provided SDK archive (tools/build-windows.sh), and once more for https,
# whose real program trusts the TLS front through the ROOT store of its Wine prefix.
bash tools/build-windows.sh
QUOTVANE_WINDOWS_TREE=build-windows-https bash tools/build-windows.sh -DQUOTVANE_SITE_SCHEME=https

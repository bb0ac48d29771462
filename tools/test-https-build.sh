#!/usr/bin/env bash
# Builds the whole suite once more for the sample site reached over https and runs it: the real
# program under Xvfb and the installed program then talk to the sample site behind the TLS front.
# Tests whose outcome depends on the scheme carry the label "scheme" (`ctest -L scheme`).
set -euo pipefail
cd "$(dirname "$0")/.."
tree=build-https
cmake -S . -B "$tree" -DQUOTVANE_SITE_SCHEME=https -DCMAKE_BUILD_TYPE=Debug \
  -DQUOTVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$tree" -j"$(nproc)"
ctest --test-dir "$tree" --output-on-failure --no-tests=error -j"$(nproc)"

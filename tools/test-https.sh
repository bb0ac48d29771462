#!/usr/bin/env bash
# Builds the whole suite once more for the sample site reached over https and runs it: the real
# program under Xvfb and the installed program then talk to the sample site behind the TLS front.
# Tests whose outcome depends on the scheme carry the label "scheme" (`ctest -L scheme`).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/tree.sh
build_and_test build-https -DQUOTVANE_SITE_SCHEME=https -DCMAKE_BUILD_TYPE=Debug \
  -DQUOTVANE_BUILD_BENCHMARKS=OFF

# Sourced by the scripts in tools/ that build a tree of this source tree and run its tests.
#
# build_and_test <tree> [cmake arguments...] configures <tree> with the arguments, builds it and runs
# its tests. Before the call, the array `targets` may name the only targets to build and the array
# `tests` the ctest arguments that pick the tests to run; both are emptied after it.
targets=()
tests=()
build_and_test() {
  local tree=$1
  shift
  cmake -S . -B "$tree" "$@" >/dev/null
  cmake --build "$tree" -j"$(nproc)" ${targets[@]+--target "${targets[@]}"}
  ctest --test-dir "$tree" --output-on-failure --no-tests=error -j"$(nproc)" ${tests[@]+"${tests[@]}"}
  targets=()
  tests=()
}

#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer in build-asan/ and runs every test there: any
# finding in a test or in the program it starts fails the run, the leak check
# on for every test. What Firebird's and Qt's own libraries keep or do is in
# tests/sanitizers/.
#
#   scripts/test-sanitizers.sh [CTEST ARGUMENTS...]
#
# Uses clang 16 (SANITIZE_CXX names another compiler); scripts/setup.sh installs it.
# clang 14's LeakSanitizer crashed in its own tracer at the exit of some tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

cxx="${SANITIZE_CXX:-$(command -v clang++-16 || true)}"
if [[ -z "$cxx" ]]; then
    echo "clang++-16 not found: apt-get install clang-16 libclang-rt-16-dev llvm-16 (or run scripts/setup.sh)" >&2
    exit 2
fi
# -O1 keeps the tests quick enough and the stacks readable. The build finds the
# compiler's own llvm-symbolizer and names it to the tests (CMakeLists.txt).
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    -DBUILD_TESTING=ON -DTERVALA_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
scripts/start-test-server.sh
cd build-asan
# The package is made from the ordinary build (the test labelled package there).
ctest --output-on-failure --timeout 900 -LE package "$@"

#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer in build-asan/ and runs every test there: any
# finding in a test or in the program it starts fails the run. What Firebird's
# and Qt's own libraries keep or do is in tests/sanitizers/.
#
#   scripts/test-sanitizers.sh [CTEST ARGUMENTS...]
#
# Uses clang 14 (SANITIZE_CXX names another compiler); scripts/setup.sh installs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

cxx="${SANITIZE_CXX:-$(command -v clang++-14 || command -v clang++ || true)}"
if [[ -z "$cxx" ]]; then
    echo "clang++ not found: apt-get install clang-14 libclang-rt-14-dev (or run scripts/setup.sh)" >&2
    exit 2
fi
# The sanitizers name functions through the symbolizer of the compiler's own LLVM: the
# leak suppressions (tests/sanitizers/lsan.supp) match function names, so without it
# every known leak inside Firebird's client would be a finding. No machine is trusted
# to have one on its PATH by chance.
symbolizer="$(dirname "$(readlink -f "$cxx")")/llvm-symbolizer"
if [[ ! -x "$symbolizer" ]]; then
    echo "$symbolizer not found: apt-get install llvm-14 (or run scripts/setup.sh)" >&2
    exit 2
fi
export ASAN_SYMBOLIZER_PATH="$symbolizer"
# -O1 keeps the tests quick enough and the stacks readable.
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    -DBUILD_TESTING=ON -DTERVALA_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
scripts/start-test-server.sh
cd build-asan
# The package is made from the ordinary build (the test labelled package there).
log="$(mktemp)"
rm -f asan-options
trap 'rm -f "$log" asan-options' EXIT
if ctest --output-on-failure --timeout 900 -LE package "$@" 2>&1 | tee "$log"; then
    exit 0
fi
# LeakSanitizer's own stop-the-world tracer (clang 14's) crashes at the exit of
# some tests ("Tracer caught signal 11", a null pointer in its leak check), after
# the test has passed; that is no finding. Such a test runs once more; when the tracer
# crashes again, it runs a last time with the leak check off, so that
# AddressSanitizer and UndefinedBehaviorSanitizer still judge it. Any other
# failure fails the run at once.
rerun() { ctest --output-on-failure --timeout 900 -LE package --rerun-failed 2>&1 | tee "$log"; }
grep -q "Tracer caught signal" "$log" || exit 1
echo "LeakSanitizer's tracer crashed; the failed tests run once more" >&2
rerun && exit 0
grep -q "Tracer caught signal" "$log" || exit 1
echo "LeakSanitizer's tracer crashed twice; the failed tests run without the leak check" >&2
echo "detect_leaks=0" >asan-options
rerun

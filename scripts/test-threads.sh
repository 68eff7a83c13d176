#!/usr/bin/env bash
# Builds the tests labelled threads (tests/CMakeLists.txt: those whose code under
# test runs on more than one thread: the window's startup task, backups and
# restores on a worker thread, the import on its own thread, the update check)
# with ThreadSanitizer in build-tsan/ and runs them: any data race or lock-order
# inversion in a test or in the program it starts fails the run. What Qt's and
# Firebird's uninstrumented libraries do is in tests/sanitizers/tsan.supp.
#
#   scripts/test-threads.sh [CTEST ARGUMENTS...]
#
# Uses GCC 12 (SANITIZE_CXX names another compiler): clang's ThreadSanitizer (14 and
# 16 alike) stops on a failed internal check in the parent after every QProcess start
# (its interception of the clone call that Qt starts a process with), and several of
# these tests run the program. GCC's names functions itself (no llvm-symbolizer).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

cxx="${SANITIZE_CXX:-$(command -v g++ || true)}"
if [[ -z "$cxx" ]]; then
    echo "g++ not found: apt-get install build-essential (or run scripts/setup.sh)" >&2
    exit 2
fi
# -O1 keeps the tests quick enough and the stacks readable.
cmake -S . -B build-tsan -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    -DBUILD_TESTING=ON -DTERVALA_TSAN=ON >/dev/null
# Only the thread tests and the program they start: the rest of the tree is not built.
mapfile -t tests < <(cd build-tsan && ctest -N -L threads 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p')
if [[ ${#tests[@]} -eq 0 ]]; then
    echo "no test is labelled threads" >&2
    exit 1
fi
cmake --build build-tsan -j"$(nproc)" --target tervala "${tests[@]}"
scripts/start-test-server.sh
cd build-tsan
ctest --output-on-failure --timeout 900 -L threads "$@"

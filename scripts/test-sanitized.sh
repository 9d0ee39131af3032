#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into its own folder (build-asan/, or $NOXA_ASAN_BUILD_DIR) and runs it
# through scripts/test.sh. Arguments go to CTest, e.g. -R 'core_api|websocket'.
# Sanitized compiles take much more memory: NOXA_BUILD_JOBS (default 3) limits
# the build, NOXA_TEST_JOBS (default 4) the tests run at once. Only the test
# executables are built. Line tables (-g1) are all a report needs: full debug
# info makes every sanitized test executable a copy of the core several
# hundred MB large, about 10 GB for the suite.
# The suppression files name only leaks and reports inside Qt, fontconfig and
# libmpv (and the system libraries they load); anything of ours fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NOXA_ASAN_BUILD_DIR:-$root/build-asan}
# Undefined-behaviour checks stay recoverable: the handlers of unrecoverable
# ones never read the suppression file. halt_on_error=1 below still ends the
# test at the first report that is not suppressed.
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fsanitize-recover=undefined"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
fi
supp="$root/scripts/sanitizers"
# Qt keeps process-wide caches it never frees, and libmpv's and fontconfig's
# caches live until exit: leak reports from inside them are not ours.
export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:check_initialization_order=1:detect_stack_use_after_return=0:abort_on_error=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
# The test executables are named after their folders (tests/core/api -> test_core_api).
targets=$(cd "$root/tests" && find . -name '*_test.cpp' -printf '%h\n' | sort -u | sed 's|^\./|test_|; s|/|_|g')
NOXA_BUILD_TARGETS=$(echo $targets) NOXA_BUILD_JOBS=${NOXA_BUILD_JOBS:-3} NOXA_TEST_JOBS=${NOXA_TEST_JOBS:-4} \
  NOXA_TEST_TIMEOUT=${NOXA_TEST_TIMEOUT:-900} \
  NOXA_SKIP_SETUP=${NOXA_SKIP_SETUP:-1} NOXA_BUILD_DIR="$build" "$root/scripts/test.sh" "$@"

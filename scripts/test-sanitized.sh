#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into its own folder (build-asan/, or $NOXA_ASAN_BUILD_DIR) and runs it
# through scripts/test.sh. Arguments go to CTest, e.g. -R 'core_api|websocket'.
# Sanitized compiles take much more memory: NOXA_BUILD_JOBS (default 3) limits
# the build, NOXA_TEST_JOBS (default 4) the tests run at once. Only the test
# executables are built (NOXA_BUILD_TARGETS: only those named; NOXA_SKIP_BUILD=1:
# none, to run what is built while another build goes on). Line tables (-g1) are all a report needs: full debug
# info makes every sanitized test executable a copy of the core several
# hundred MB large, about 10 GB for the suite.
# Leaks are checked by each test executable before it exits (tests/support/
# leak_check.*): a leak counts as the libraries' when the frame that allocated
# it is inside Qt, fontconfig, libmpv, the OpenGL drivers, D-Bus or GLib, never
# because one of them is somewhere below on the stack; anything of ours fails
# the run. ubsan.supp names reports inside those libraries only.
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
# The test executables are named after their folders (tests/core/api -> test_core_api).
targets=$(cd "$root/tests" && find . -name '*_test.cpp' -printf '%h\n' | sort -u | sed 's|^\./|test_|; s|/|_|g')
[ -n "${NOXA_SKIP_BUILD:-}" ] || NOXA_BUILD_TARGETS=${NOXA_BUILD_TARGETS:-$(echo $targets)} \
  NOXA_BUILD_JOBS=${NOXA_BUILD_JOBS:-3} NOXA_BUILD_DIR="$build" "$root/scripts/build.sh"
# Libraries closed before exit (the Mesa driver, libglvnd's vendor library) would
# leave their leaks as "<unknown module>" frames, which no suppression can name:
# the tests run with a dlclose that keeps every library mapped. It comes before
# the ASan runtime in the load order, which ASan would otherwise refuse; it
# defines nothing but dlclose, so every interceptor still resolves to ASan.
cc -O2 -shared -fPIC -o "$build/keep_loaded.so" "$supp/keep_loaded.c"
export LD_PRELOAD="$build/keep_loaded.so${LD_PRELOAD:+:$LD_PRELOAD}"
# Qt keeps process-wide caches it never frees, and libmpv's and fontconfig's
# caches live until exit: leaks allocated inside them are not ours (see above).
export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:check_initialization_order=1:detect_stack_use_after_return=0:abort_on_error=0:halt_on_error=1:verify_asan_link_order=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
NOXA_SKIP_BUILD=1 NOXA_TEST_JOBS=${NOXA_TEST_JOBS:-4} NOXA_TEST_TIMEOUT=${NOXA_TEST_TIMEOUT:-900} \
  NOXA_SKIP_SETUP=${NOXA_SKIP_SETUP:-1} NOXA_BUILD_DIR="$build" "$root/scripts/test.sh" "$@"

#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into its own folder (build-asan/, or $NOXA_ASAN_BUILD_DIR) and runs all of it
# through scripts/test.sh, with its pool of X servers. Arguments go to CTest,
# e.g. -R 'core_api|websocket' or -L '^test_core_api$'.
# NOXA_BUILD_JOBS and NOXA_TEST_JOBS (both default to the number of cores)
# limit the compiles and the tests run at once; a sanitized compile takes up
# to about 1 GB. Only the test executables are built (NOXA_BUILD_TARGETS: only
# those named; NOXA_SKIP_BUILD=1: none, to run what is built while another
# build goes on).
# Leaks are checked by each test executable before it exits (tests/support/
# leak_check.*): a leak counts as the libraries' when the frame that allocated
# it is inside Qt, fontconfig, libmpv, the OpenGL drivers, D-Bus or GLib, never
# because one of them is somewhere below on the stack, nor when the block is an
# object of one of our classes (Qt makes those of our QML types) or the root of
# one of our types written in QML; anything of ours fails the run. A leak made
# inside another library with none of our frames on its stack is named, not
# counted, and one glibc alone allocated (a thread's dlerror buffer) is the
# libraries'. ubsan.supp names reports inside those libraries only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NOXA_ASAN_BUILD_DIR:-$root/build-asan}
# The sanitizers and their flags are the build's own (NOXA_SANITIZE in
# CMakeLists.txt): the core library is built once, instrumented, for every
# test executable; the code generated from our sources (QML compiled to C++,
# moc's) is left uninstrumented. A folder
# configured by an older version of this script (flags in CMAKE_CXX_FLAGS) is
# configured afresh.
sanitizers=address,undefined
if ! grep -qx "NOXA_SANITIZE:STRING=$sanitizers" "$build/CMakeCache.txt" 2>/dev/null; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DNOXA_SANITIZE="$sanitizers" -DCMAKE_CXX_FLAGS= -DCMAKE_C_FLAGS= \
    -DCMAKE_EXE_LINKER_FLAGS= -DCMAKE_SHARED_LINKER_FLAGS=
fi
supp="$root/scripts/sanitizers"
# The test executables are named after their folders (tests/core/api -> test_core_api).
targets=$(cd "$root/tests" && find . -name '*_test.cpp' -printf '%h\n' | sort -u | sed 's|^\./|test_|; s|/|_|g')
[ -n "${NOXA_SKIP_BUILD:-}" ] || NOXA_BUILD_TARGETS=${NOXA_BUILD_TARGETS:-$(echo $targets)} \
  NOXA_BUILD_JOBS=${NOXA_BUILD_JOBS:-$(nproc)} NOXA_BUILD_DIR="$build" "$root/scripts/build.sh"
# Libraries closed before exit (the Mesa driver, libglvnd's vendor library) would
# leave their leaks as "<unknown module>" frames, which no suppression can name:
# the tests run with a dlclose that keeps every library mapped. It comes before
# the ASan runtime in the load order, which ASan would otherwise refuse; it
# defines nothing but dlclose, so every interceptor still resolves to ASan.
cc -O2 -shared -fPIC -o "$build/keep_loaded.so" "$supp/keep_loaded.c"
export LD_PRELOAD="$build/keep_loaded.so${LD_PRELOAD:+:$LD_PRELOAD}"
# Qt keeps process-wide caches it never frees, and libmpv's and fontconfig's
# caches live until exit: leaks allocated inside them are not ours (see above).
# The program's own SIGBUS guard (a cache file the disk can no longer back) is
# under test: AddressSanitizer's handler would end the process before it, so
# it leaves that signal alone.
export ASAN_OPTIONS="handle_sigbus=0:detect_leaks=1:strict_init_order=1:check_initialization_order=1:detect_stack_use_after_return=0:abort_on_error=0:halt_on_error=1:verify_asan_link_order=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
NOXA_SKIP_BUILD=1 NOXA_TEST_JOBS=${NOXA_TEST_JOBS:-$(nproc)} NOXA_TEST_TIMEOUT=${NOXA_TEST_TIMEOUT:-900} \
  NOXA_SKIP_SETUP=${NOXA_SKIP_SETUP:-1} NOXA_BUILD_DIR="$build" "$root/scripts/test.sh" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds
# everything a second time under AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-asan/) and runs the whole suite there too. Any sanitizer report
# fails the test that made it, and so the run.
# Arguments are passed to both ctest runs (for instance -R frmVentas).
set -euo pipefail
cd "$(dirname "$0")"
./install-deps.sh

# ccache makes the second and later runs fast; a cold cache works too.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths below the checkout are hashed relative to it, so another clone hits the same cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  # Under -g the compiler writes the working folder into the object; leave it out of the hash
  # so that a clone in another folder still hits the cache.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi

echo "== Compilación normal (build-test/) =="
# Warnings are errors here (CORVO_WERROR). run.sh builds without it in build/;
# each keeps a folder of its own, so running one after the other rebuilds nothing.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVO_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-test
echo "== Pruebas (build-test/) =="
(cd build-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@")

echo "== Compilación con AddressSanitizer y UndefinedBehaviorSanitizer (build-asan/) =="
# The benchmark programs are not tests and are left out of this build.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVO_SANITIZE=ON -DCORVO_BENCH_PROGRAMS=OFF \
  -DCORVO_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-asan
echo "== Pruebas con sanitizers (build-asan/) =="
# Every report ends the test that made it with a failure; leaks are looked for too.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
(cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@")

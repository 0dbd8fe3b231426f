#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./install-deps.sh
# Warnings do not stop this build (test.sh makes them errors, in build-test/ and
# build-asan/ of its own, so the two scripts never rebuild each other's objects).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVO_WERROR=OFF >/dev/null
cmake --build build --target corvo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/bin/corvo "$@"
fi
exec build/bin/corvo "$@"

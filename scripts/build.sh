#!/usr/bin/env bash
# Configures and builds the project into build/ (or $ORV_BUILD_DIR), with $ORV_JOBS jobs (default: every core):
# everything, or only the targets named in $ORV_TARGETS.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ORV_BUILD_DIR:-build}
gen=()
command -v ninja >/dev/null && [ ! -f "$build/Makefile" ] && gen=(-G Ninja)
cmake -S . -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=${ORV_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
targets=()
for t in ${ORV_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "${ORV_JOBS:-$(nproc)}" "${targets[@]}"

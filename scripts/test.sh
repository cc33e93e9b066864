#!/usr/bin/env bash
# Installs, builds and runs every test under AddressSanitizer and UndefinedBehaviorSanitizer, on
# SQLite and on PostgreSQL (a throwaway cluster on 127.0.0.1, stopped whatever the result), then
# the connection tests on the oldest PostgreSQL the program takes.
# One build serves both: the tests run unoptimised with line tables only, which keeps a small
# machine's build short; the benchmarks are built too, to be run from the plain build (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${ORV_TEST_BUILD_DIR:-build-test}
ORV_BUILD_DIR="$build" ORV_BUILD_TYPE=Debug bash scripts/build.sh -DORV_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O0 -g1"
source scripts/test-env.sh

pgdir=$(mktemp -d /tmp/orv-pg.XXXXXX)
trap 'bash scripts/pg-cluster.sh stop "$pgdir"' EXIT
port=$(bash scripts/pg-cluster.sh start "$pgdir")
export ORV_TEST_PG_HOST="127.0.0.1:$port" ORV_TEST_PG_USER=postgres ORV_TEST_PG_PASSWORD=

# One run for both databases, so the slow tests of either keep every core busy.
status=0
ctest --test-dir "$build" --output-on-failure -j "${ORV_JOBS:-$(nproc)}" || status=$?
bash scripts/pg-cluster.sh stop "$pgdir"

# The connection tests again on the oldest server the program takes, whose lock-wait check
# the watch relies on (scripts/pg-major.sh runs the whole PostgreSQL half on any major).
oldest=$(sed -n 's/.*kOldestPostgres = \([0-9]*\);.*/\1/p' src/data/serverversion.h)
bash scripts/pg-major.sh -b "$build" -R '^data_tst_db_connection_' $((oldest / 10000)) || status=$?
exit $status

#!/usr/bin/env bash
# Installs what is missing, builds and runs the tests.
#   ./test.sh [release|asan|tsan] [AREA...]
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

preset=release
case ${1:-} in
release | asan | tsan) preset=$1 && shift ;;
-*) sed -n '2,3s/^# //p' "$(basename "$0")" && exit ;;
esac

install_missing_packages
build "$preset" "${@/%/_tests}"

say "Testing ($preset)"
areas=$(IFS='|' && echo "${*:-.*}")
ctest --preset "$preset" --parallel "$(nproc)" --label-regex "^($areas)\$" --progress

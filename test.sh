#!/usr/bin/env bash
# Installs what is missing, builds and runs the tests.
#   ./test.sh [release|asan|tsan] [AREA...]   (tsan runs the tests labelled threads)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

preset=release
case ${1:-} in
release | asan | tsan) preset=$1 && shift ;;
-*) sed -n '2,3s/^# //p' "$(basename "$0")" && exit ;;
esac

install_missing_packages
if [[ $preset == tsan ]]; then
    # Under the thread sanitizer, the tests that run threads of their own (label `threads`) and their areas.
    build tsan io_tests sound_tests device_tests app_tests flow_tests
    say "Testing (tsan)"
    ctest --preset tsan --parallel "$(nproc)" --label-regex '^threads$' --progress
    exit
fi
build "$preset" "${@/%/_tests}"

say "Testing ($preset)"
areas=$(IFS='|' && echo "${*:-.*}")
ctest --preset "$preset" --parallel "$(nproc)" --label-regex "^($areas)\$" --progress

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
    ctest --preset tsan --parallel "$(nproc)" --label-regex '^threads$' --progress \
        --output-junit "$PWD/build/tsan/times.xml"
    scripts/test-times.py build/tsan/times.xml tsan
    exit
fi
build "$preset" "${@/%/_tests}"

say "Testing ($preset)"
areas=$(IFS='|' && echo "${*:-.*}")
# The plays that take minutes in an optimised build (label `long`) run there alone: under the sanitizers they would
# take the better part of an hour, and what they check is the game's, not memory's.
exclude=()
[[ $preset == asan ]] && exclude=(--label-exclude '^long$')
status=0
ctest --preset "$preset" --parallel "$(nproc)" --label-regex "^($areas)\$" "${exclude[@]}" --progress \
    --output-junit "$PWD/build/$preset/times.xml" || status=$?
# A test that only the leak checker's own failure stopped (its scan crashed as the process ended: it checked
# nothing) runs again, once, and that run's outcome stands; any other failure fails the run as it is.
if ((status != 0)) && again=$(scripts/checker-failures.py "build/$preset/times.xml") && [[ -n $again ]]; then
    say "The leak checker failed in its own scan at the end of: $(echo $again): running again"
    ctest --preset "$preset" --tests-regex "^($(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$again" | paste -sd '|'))\$" \
        --output-on-failure --output-junit "$PWD/build/$preset/again.xml"
    status=0
fi
((status == 0)) || exit "$status"
# A test that takes more than half of its timeout here would meet it on a busier machine.
scripts/test-times.py "build/$preset/times.xml" "$preset"

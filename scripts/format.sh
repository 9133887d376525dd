#!/usr/bin/env bash
# Formats every C++ file; with --check it only reports those that need it.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=(-i)
[[ ${1:-} == --check ]] && mode=(--dry-run --Werror)
git ls-files -z '*.h' '*.cpp' | xargs -0 -P "$(nproc)" -n 32 clang-format "${mode[@]}"

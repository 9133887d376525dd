#!/usr/bin/env bash
# The library exports the load hook and the host classes' native methods, and nothing else.
set -euo pipefail
others=$(nm -D --defined-only "$1" | awk '{print $3}' | grep -v -E '^(JNI_OnLoad|Java_com_tidewell_android_PWQM_MorvuQWUB_ML_.*)$' || true)
if [[ -n $others ]]; then
    echo "Exported beyond the JNI entry points:" && echo "$others" && exit 1
fi
nm -D --defined-only "$1" | grep -q ' JNI_OnLoad$'

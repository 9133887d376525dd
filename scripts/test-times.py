#!/usr/bin/env python3
"""Fails on a test that took more than half of the time it is allowed.

  scripts/test-times.py RESULTS.xml PRESET

RESULTS.xml is what `ctest --output-junit` wrote for a run of the tests of PRESET's build tree. A test may take at
most half of its timeout (its own TIMEOUT, or the test preset's), so that a machine twice as busy as the one that ran
it still lets it finish: a test that has grown past that is split into cases of its own or labelled long, before the
busier run meets its timeout. The slowest tests are printed whatever the outcome, each with its share of its
timeout. The exit status is 1 when a test took more than half.
"""

import json
import pathlib
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

ROOT = pathlib.Path(__file__).resolve().parent.parent
SHOWN = 12


def preset_timeout(preset):
    """The timeout that the test preset (or the preset it inherits from) gives a test without one of its own."""
    presets = {p["name"]: p for p in json.loads((ROOT / "CMakePresets.json").read_text())["testPresets"]}
    while preset:
        entry = presets[preset]
        timeout = entry.get("execution", {}).get("timeout")
        if timeout is not None:
            return float(timeout)
        inherits = entry.get("inherits")
        preset = inherits[0] if isinstance(inherits, list) else inherits
    return 1500.0  # ctest's own


def timeouts(preset):
    """Each test's timeout, by its name, as ctest would give it in this preset's build tree."""
    shown = subprocess.run(["ctest", "--preset", preset, "--show-only=json-v1"], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout
    default = preset_timeout(preset)
    result = {}
    for test in json.loads(shown)["tests"]:
        own = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
        result[test["name"]] = float(own[0]) if own and float(own[0]) > 0 else default
    return result


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    results, preset = argv[1], argv[2]
    allowed = timeouts(preset)
    taken = []
    for case in ElementTree.parse(results).getroot().iter("testcase"):
        if case.get("status") == "notrun":
            continue
        name = case.get("name")
        taken.append((float(case.get("time", "0")), name, allowed.get(name, preset_timeout(preset))))
    taken.sort(reverse=True)
    print(f"The slowest of {len(taken)} tests ({preset}), each with its share of its timeout:")
    for seconds, name, timeout in taken[:SHOWN]:
        print(f"  {seconds:8.1f} s  {100 * seconds / timeout:3.0f} %  {name}")
    over = [(seconds, name, timeout) for seconds, name, timeout in taken if seconds > timeout / 2]
    for seconds, name, timeout in over:
        print(f"{name}: {seconds:.1f} s, more than half of its {timeout:.0f} s: a busier machine would stop it; "
              "split it into cases of their own or label it long")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Tells a run that only the leak checker's own failure stopped from a run that found a fault.

  scripts/checker-failures.py RESULTS.xml    the failed tests of a ctest run that only the checker stopped
  scripts/checker-failures.py --log LOG      whether the run that wrote LOG is one of those

At a sanitized process's exit the leak checker stops every thread and scans the process's memory for pointers. Its
scan has been seen to crash on its own, rarely, on a busy machine ("Tracer caught signal 11" inside the scan, after
every input of a fuzzer had run clean): the checker then says "LeakSanitizer has encountered a fatal error" and
reports nothing, so the run's failure says nothing of the program. A log with that line and no report of an address
error, a leak, undefined behaviour, libFuzzer's own findings or a library's panic is such a run; any other failure is
the program's.

RESULTS.xml is what `ctest --output-junit` wrote. The names of the failed tests that only the checker stopped are
printed one a line; the exit status is 0 when every failed test is one of them, 1 when some test failed otherwise
(and those are the failures to read). With --log the exit status is 0 for such a run and 1 for any other.
"""

import re
import sys
import xml.etree.ElementTree as ElementTree

CHECKER_FAILED = "LeakSanitizer has encountered a fatal error"
FOUND = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer:|libFuzzer)|runtime error:|^PANIC: |ThreadSanitizer",
                   re.MULTILINE)


def only_the_checker_failed(output):
    return CHECKER_FAILED in output and not FOUND.search(output)


def main(argv):
    if len(argv) == 3 and argv[1] == "--log":
        with open(argv[2], errors="replace") as log:
            return 0 if only_the_checker_failed(log.read()) else 1
    if len(argv) != 2:
        sys.exit(__doc__)
    others = False
    for case in ElementTree.parse(argv[1]).getroot().iter("testcase"):
        if case.get("status") != "fail":
            continue
        if only_the_checker_failed(case.findtext("system-out") or ""):
            print(case.get("name"))
        else:
            others = True
    return 1 if others else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

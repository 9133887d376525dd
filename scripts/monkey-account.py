#!/usr/bin/env python3
"""The account of a long run of the monkey, from the output of its rounds; fails where a state of the game had none.

Usage: scripts/monkey-account.py FLOW_TESTS LOG...

Each round of `flow.Places/MonkeyIn.*` and of the kept rounds says its place, its seed and its frames ("the monkey's
round from state battle, seed 90012: 1500 frames"), and each place where its rounds came to ("the monkey from state
battle came to ..."). This totals the logs of a long run, however it was spread over processes and chunks: for each
place its rounds, frames and seeds, and for the places that a round came to after its start, in how many rounds. The
states are the game's own registry, as the test program lists its places (`--gtest_list_tests`): a long run that
gave one of them no round fails, with the states it left out, so that a run chosen by hand cannot starve a state
unseen. The exit status is 1 then, 2 when the logs hold no round at all.
"""

import collections
import re
import subprocess
import sys

ROUND = re.compile(r"^the monkey's round from (.+), seed (\d+): (\d+) frames")
CAME = re.compile(r"^the monkey from (.+?) came to (.+)$")
LISTED = re.compile(r"# GetParam\(\) = (.+)$")


def registered_states(program):
    """The places of the test program that are states of the game, as its list of the monkey's places names them."""
    listing = subprocess.run([program, "--gtest_list_tests", "--gtest_filter=Places/MonkeyIn.*"],
                             check=True, capture_output=True, text=True).stdout
    places = [match.group(1).strip() for match in map(LISTED.search, listing.splitlines()) if match]
    return [place for place in places if place.startswith("state ")]


def main(arguments):
    if len(arguments) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    states = registered_states(arguments[1])
    rounds = collections.defaultdict(list)
    came = collections.defaultdict(collections.Counter)
    for log in arguments[2:]:
        with open(log, encoding="utf-8", errors="replace") as lines:
            for line in lines:
                if match := ROUND.match(line):
                    rounds[match.group(1)].append((int(match.group(2)), int(match.group(3))))
                elif match := CAME.match(line):
                    for part in match.group(2).split("; "):
                        if found := re.match(r"(.+) (\d+)/\d+ at \d+$", part.strip()):
                            came[found.group(1)][match.group(1)] += int(found.group(2))
    if not rounds:
        print("no round in the logs", file=sys.stderr)
        return 2
    total = 0
    for place in sorted(rounds):
        played = rounds[place]
        frames = sum(length for _, length in played)
        total += frames
        seeds = sorted({seed for seed, _ in played})
        print(f"{place}: {len(played)} rounds, {frames} frames, seeds {seeds[0]}-{seeds[-1]}")
    print(f"in all: {sum(len(played) for played in rounds.values())} rounds, {total} frames")
    for place in sorted(came):
        print(f"came to {place} in {sum(came[place].values())} rounds, from {len(came[place])} places")
    missed = [state for state in states if state not in rounds]
    if missed:
        print("states of the game with no round: " + ", ".join(missed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

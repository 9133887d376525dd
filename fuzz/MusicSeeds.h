#pragma once

#include <string>
#include <utility>
#include <vector>

/// Interactive music laid out by hand from its format, each with its name: PCM and IMA ADPCM, mono and stereo, with
/// segments and their cues, playlists of both group modes whose groups pick in order and at random, rules of every
/// synchronisation with fades, states and their transitions; records stored shorter and longer than the reader's,
/// a chunk that it does not know, chunks in another order, and files that it refuses: no format, a format it cannot
/// play, audio past the file's end, a segment of no frames, a transition to a rule that is not there.
std::vector<std::pair<std::string, std::string>> handLaidMusic();

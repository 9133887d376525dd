#pragma once

#include <string>
#include <utility>
#include <vector>

/// TrueType fonts laid out by hand from the format, each with its name: the tables that the font library needs to
/// open a face (head, hhea, maxp, hmtx, loca, glyf, cmap) with short and long locations, simple glyphs of every kind
/// of point coding and glyphs of no outline, composites placed by offsets and by matching points, scaled every way and
/// nested to the format's depth, one that holds itself and one of a glyph that is not there; character maps of every
/// format the library reads, in the Unicode and the Macintosh encodings, with the variation sequences of their own
/// format; hinting programs (font, control value and glyph programs, one that loops back on itself and one that
/// overflows its stack); embedded bitmaps of one bit a pixel and of eight; the optional tables (OS/2, post, name,
/// kern, gasp); values at their limits (the smallest and largest units to the em, coordinates at the ends of their
/// range, a glyph of a thousand points); a collection of two fonts; and fonts whose tables are missing, empty or cut.
/// Every table has the checksum of its bytes, as a sound font does.
std::vector<std::pair<std::string, std::string>> handLaidFonts();

#pragma once

#include "qbswf/base/array.h"

/// Triangulation of closed polygons, holes and islands included, by cutting off ears. Holes are first bridged into
/// the outline; vertices are kept sorted by position, so that copies of one point lie side by side.
namespace qbswf::ear_clip_triangulate {

/// Each path holds (x, y) pairs of one closed polygon, without its closing point repeated. The result receives each
/// triangle as six floats. With a positive `debug_halt_step`, clipping stops after that many ears, and `debug_output`
/// (which may be null) receives the remaining edges, or else the markers of the ears refused since the last clip.
void compute(array<float>* result, int path_count, const array<float> paths[], int debug_halt_step = -1,
             array<float>* debug_output = nullptr);

/// The cell counts of a grid for `items` items over a box of that size; each between 1 and 256.
void grid_index_pick_good_grid_size(int* cells_x, int* cells_y, float width, float height, int items);

}  // namespace qbswf::ear_clip_triangulate

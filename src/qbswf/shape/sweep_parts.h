#pragma once

#include "qbswf/base/array.h"
#include "qbswf/swf/geometry.h"

#include <algorithm>
#include <memory>

// How the sweep's segments fall into parts that may be swept apart: every slab of a sweep cuts every segment that it
// crosses, so a shape of many small outlines side by side, each a little higher than the last (a line of glyphs),
// swept whole would cost the square of its edges.

namespace qbswf::tesselate {

/// One straight piece of a fill boundary, stored top to bottom.
struct fill_segment {
    point begin;
    point end;
    int left_style = -1;
    int right_style = -1;
    int line_style = -1;

    float height() const { return end.y - begin.y; }
};

inline float left_of(const fill_segment& s) {
    return std::min(s.begin.x, s.end.x);
}
inline float right_of(const fill_segment& s) {
    return std::max(s.begin.x, s.end.x);
}

/// The splitting's scratch arrays, kept by one tessellation so that its parts allocate them once. They are made at
/// the first split.
class split_scratch {
public:
    split_scratch();
    ~split_scratch();
    split_scratch(const split_scratch&) = delete;
    split_scratch& operator=(const split_scratch&) = delete;

    struct arrays;
    arrays& get();

private:
    std::unique_ptr<arrays> m_arrays;
};

/// The segments in runs that share no height (by_height) or no width with the next run, each run in the order that
/// its segments had; false when there is one run. A coordinate that is not a number keeps the part whole.
bool split_into_runs(const array<fill_segment>& segments, bool by_height, array<array<fill_segment>>* runs,
                     split_scratch* scratch);

/// The segments as the parts of a chain that may be swept apart, each in the order its segments had; false when
/// there is one part, or the chain costs more to split than it is worth.
bool split_into_chain(const array<fill_segment>& segments, array<array<fill_segment>>* runs, split_scratch* scratch);

}  // namespace qbswf::tesselate

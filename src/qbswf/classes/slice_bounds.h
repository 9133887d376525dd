#pragma once

#include "qbswf/script/as_environment.h"

#include <algorithm>

namespace qbswf {

/// What the arguments of `slice([start [, end]])` select in a string or an array. Never reversed.
struct slice_bounds {
    /// `count_items` is asked after the arguments are read, since their getters may change an array.
    template <class CountItems>
    slice_bounds(const fn_call& call, CountItems count_items) {
        const int first = call.arg(0).to_int();
        const int last = call.arg_count > 1 ? call.arg(1).to_int() : INT32_MAX;
        const int count = count_items();
        const auto position = [count](int index) { return std::clamp(index < 0 ? index + count : index, 0, count); };
        start = position(first);
        end = std::max(start, position(last));
    }

    int start;
    int end;
};

}  // namespace qbswf

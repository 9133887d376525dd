#pragma once

#include <cstddef>
#include <functional>
#include <utility>

namespace kelvor::core {

/// Sinks `element` to its place in a heap whose positions run from 1 up to, but not including, `end`.
template <class T, class Less = std::less<>>
void heapsink(T* array, std::size_t element, std::size_t end, Less less = {}) {
    const auto at = [array](std::size_t position) -> T& { return array[position - 1]; };
    for (std::size_t child = element * 2; child < end; element = child, child *= 2) {
        if (child + 1 < end && less(at(child), at(child + 1))) ++child;
        if (!less(at(element), at(child))) return;
        std::swap(at(element), at(child));
    }
}

/// Sorts in place without allocating. It is not stable, but unlike std::sort it leaves equal elements in the same
/// order on every platform, and stays inside the array even when `less` is no strict ordering (a NaN distance).
template <class T, class Less = std::less<>>
void heapsort(T* array, std::size_t count, Less less = {}) {
    for (std::size_t element = count / 2; element >= 1; --element) heapsink(array, element, count + 1, less);
    for (std::size_t last = count; last > 1; --last) {
        std::swap(array[0], array[last - 1]);
        heapsink(array, 1, last, less);
    }
}

}  // namespace kelvor::core

#pragma once

#include "kelvor/core/math/line3d.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace kelvor::core {

/// An axis-aligned box, (-1, -1, -1) to (1, 1, 1) unless told otherwise. Its faces count as inside.
template <class T>
struct aabbox3d {
    vector3d<T> minEdge{-1, -1, -1};
    vector3d<T> maxEdge{1, 1, 1};

    constexpr aabbox3d() = default;
    constexpr aabbox3d(const vector3d<T>& low, const vector3d<T>& high) : minEdge(low), maxEdge(high) {}
    constexpr explicit aabbox3d(const vector3d<T>& point) : minEdge(point), maxEdge(point) {}
    constexpr aabbox3d(T minX, T minY, T minZ, T maxX, T maxY, T maxZ)
        : minEdge(minX, minY, minZ), maxEdge(maxX, maxY, maxZ) {}

    constexpr bool operator==(const aabbox3d&) const = default;

    /// Shrinks the box to one point.
    constexpr void reset(const vector3d<T>& point) { minEdge = maxEdge = point; }

    constexpr void addInternalPoint(const vector3d<T>& p) {
        maxEdge = {std::max(maxEdge.x, p.x), std::max(maxEdge.y, p.y), std::max(maxEdge.z, p.z)};
        minEdge = {std::min(minEdge.x, p.x), std::min(minEdge.y, p.y), std::min(minEdge.z, p.z)};
    }

    constexpr void addInternalBox(const aabbox3d& other) {
        addInternalPoint(other.maxEdge);
        addInternalPoint(other.minEdge);
    }

    /// Puts the corners the right way round on each axis.
    constexpr void repair() {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            if (minEdge[axis] > maxEdge[axis]) std::swap(minEdge[axis], maxEdge[axis]);
        }
    }

    constexpr vector3d<T> getCenter() const { return (minEdge + maxEdge) / 2; }
    /// The full size, not half of it.
    constexpr vector3d<T> getExtent() const { return maxEdge - minEdge; }
    constexpr bool isEmpty() const { return minEdge.equals(maxEdge); }

    /// Corner i takes the maximum y when bit 0 of i is set, z for bit 1 and x for bit 2.
    constexpr void getEdges(std::span<vector3d<T>, 8> corners) const {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            corners[i] = {(i & 4 ? maxEdge : minEdge).x, (i & 1 ? maxEdge : minEdge).y, (i & 2 ? maxEdge : minEdge).z};
        }
    }
    constexpr std::array<vector3d<T>, 8> getEdges() const {
        std::array<vector3d<T>, 8> corners;
        getEdges(corners);
        return corners;
    }

    constexpr bool isPointInside(const vector3d<T>& p) const { return allAtMost(minEdge, p) && allAtMost(p, maxEdge); }
    constexpr bool isFullInside(const aabbox3d& outer) const {
        return allAtMost(outer.minEdge, minEdge) && allAtMost(maxEdge, outer.maxEdge);
    }
    constexpr bool intersectsWithBox(const aabbox3d& other) const {
        return allAtMost(minEdge, other.maxEdge) && allAtMost(other.minEdge, maxEdge);
    }

    /// On a hit, `entry` and `exit` are the fractions of the segment between which it is inside the box.
    constexpr bool intersectsWithSegment(const line3d<T>& segment, T& entry, T& exit) const {
        entry = 0;
        exit = 1;
        return clipToSlab(minEdge.x, maxEdge.x, segment.start.x, segment.end.x, entry, exit) &&
               clipToSlab(minEdge.y, maxEdge.y, segment.start.y, segment.end.y, entry, exit) &&
               clipToSlab(minEdge.z, maxEdge.z, segment.start.z, segment.end.z, entry, exit);
    }
    constexpr bool intersectsWithSegment(const line3d<T>& segment) const {
        T entry{}, exit{};
        return intersectsWithSegment(segment, entry, exit);
    }

private:
    static constexpr bool allAtMost(const vector3d<T>& a, const vector3d<T>& b) {
        return a.x <= b.x && a.y <= b.y && a.z <= b.z;
    }

    // Divides only where the segment really crosses a face, so a segment parallel to the slab never divides by 0.
    static constexpr bool clipToSlab(T low, T high, T start, T end, T& entry, T& exit) {
        if (std::min(start, end) > high || std::max(start, end) < low) return false;
        const auto crossing = [&](T face) { return (face - start) / (end - start); };
        if (start < low) entry = std::max(entry, crossing(low));
        if (start > high) entry = std::max(entry, crossing(high));
        if (end > high) exit = std::min(exit, crossing(high));
        if (end < low) exit = std::min(exit, crossing(low));
        return exit >= entry;
    }
};

using aabbox3df = aabbox3d<float>;

}  // namespace kelvor::core

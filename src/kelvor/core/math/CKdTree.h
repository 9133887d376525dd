#pragma once

#include "kelvor/core/math/aabbox3d.h"

#include <cstdint>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

namespace kelvor {

/// A triangle of a draw, by its index there (the first is 0), with its box. Two are the same triangle when their
/// indices agree; the box only places it, at its center.
using SClusterElement = std::pair<unsigned int, core::aabbox3d<float>>;

inline bool lessThanPlane(const SClusterElement& element, float split, std::int8_t axis) {
    return element.second.getCenter()[static_cast<std::size_t>(axis)] < split;
}

/// Squared distances between centers.
inline float distanceKdTree(const SClusterElement& element, const core::aabbox3d<float>& box) {
    return element.second.getCenter().getDistanceFromSQ(box.getCenter());
}
inline float distanceKdTree(const SClusterElement& a, const SClusterElement& b) {
    return a.second.getCenter().getDistanceFromSQ(b.second.getCenter());
}
/// From the center to the plane where the axis has the split value.
inline float distanceKdTree(const SClusterElement& element, float split, std::int8_t axis) {
    const float along = element.second.getCenter()[static_cast<std::size_t>(axis)] - split;
    return along * along;
}

namespace core {

/// A kd-tree of fixed depth whose elements live at its leaves. The tree is its own root; its other nodes come from a
/// pool, made when an element first goes their way. Elements need lessThanPlane, distanceKdTree and a `first` member
/// that tells one from another.
template <class Elem>
class CKdTree {
public:
    struct SKdNode {
        std::vector<Elem> elements;  ///< At leaf depth only.
        float split = 0;
        SKdNode* left = nullptr;
        SKdNode* right = nullptr;
        std::int8_t axis = 0;  ///< 0 is x, 1 is y, 2 is z.
    };

    /// A candidate of the nearest search; the heap keeps the farthest on top.
    struct SKdDistance {
        float distance;
        const Elem* elem;
        bool operator<(const SKdDistance& other) const { return distance < other.distance; }
    };

    struct SEqPredicate {
        const Elem& elem;
        bool operator()(const Elem& other) const { return other.first == elem.first; }
    };

    /// Depth split levels below the root over the region, split first along x at its middle.
    CKdTree(std::uint32_t depth, const aabbox3d<float>& region) : m_depth(depth), m_region(region) {
        m_root.axis = 0;
        m_root.split = middle(region, 0);
    }
    CKdTree(const CKdTree&) = delete;
    CKdTree& operator=(const CKdTree&) = delete;

    std::uint32_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    std::uint32_t getDepth() const { return m_depth; }
    const aabbox3d<float>& getRegion() const { return m_region; }

    void addElem(const Elem& elem) { addElemInternal(elem, m_root, m_depth, m_region); }
    /// Removes every element equal to this one; the number removed.
    std::uint32_t removeElem(const Elem& elem) { return removeElemInternal(elem, m_root); }

    /// The element farthest from the region's center: leaves left before right, elements in the order they came, and
    /// the earliest of equals. False when the tree is empty.
    bool findFarthestElem(Elem& out) const {
        float distance = -1;
        const Elem* farthest = nullptr;
        findFarthestElemInternal(farthest, distance, m_root);
        if (farthest) out = *farthest;
        return farthest != nullptr;
    }

    /// The k elements nearest to the query, exactly, listed from the farthest to the nearest.
    void findKNearest(std::uint32_t k, const Elem& query, std::vector<Elem>& out) const {
        out.clear();
        if (k == 0) return;
        std::priority_queue<SKdDistance> heap;
        float bound = 0;
        findKNearestElemsInternal(k, query, m_root, heap, bound);
        out.reserve(heap.size());
        for (; !heap.empty(); heap.pop()) out.push_back(*heap.top().elem);
    }

    void addElemInternal(const Elem& elem, SKdNode& node, std::uint32_t depthLeft, const aabbox3d<float>& region) {
        if (depthLeft == 0) {
            node.elements.push_back(elem);
            ++m_count;
            return;
        }
        const bool left = lessThanPlane(elem, node.split, node.axis);
        SKdNode*& child = left ? node.left : node.right;
        aabbox3d<float> childRegion = region;
        (left ? childRegion.maxEdge : childRegion.minEdge)[static_cast<std::size_t>(node.axis)] = node.split;
        if (!child) {
            child = newNode();
            child->axis = static_cast<std::int8_t>((node.axis + 1) % 3);
            child->split = middle(region, child->axis);
        }
        addElemInternal(elem, *child, depthLeft - 1, childRegion);
    }

    std::uint32_t removeElemInternal(const Elem& elem, SKdNode& node) {
        if (!node.left && !node.right) {
            const auto removed = static_cast<std::uint32_t>(std::erase_if(node.elements, SEqPredicate{elem}));
            m_count -= removed;
            return removed;
        }
        SKdNode* child = lessThanPlane(elem, node.split, node.axis) ? node.left : node.right;
        return child ? removeElemInternal(elem, *child) : 0;
    }

    void findFarthestElemInternal(const Elem*& out, float& distance, const SKdNode& node) const {
        for (const Elem& elem : node.elements) {
            const float d = distanceKdTree(elem, m_region);
            if (d > distance) {
                distance = d;
                out = &elem;
            }
        }
        if (node.left) findFarthestElemInternal(out, distance, *node.left);
        if (node.right) findFarthestElemInternal(out, distance, *node.right);
    }

    void findKNearestElemsInternal(std::uint32_t k, const Elem& query, const SKdNode& node,
                                   std::priority_queue<SKdDistance>& heap, float& bound) const {
        for (const Elem& elem : node.elements) {
            const float d = distanceKdTree(elem, query);
            if (heap.size() < k) {
                heap.push({d, &elem});
                if (d > bound) bound = d;
            } else if (d < heap.top().distance) {
                heap.pop();
                heap.push({d, &elem});
                bound = std::max(heap.top().distance, d);
            }
        }
        const bool nearIsLeft = lessThanPlane(query, node.split, node.axis);
        const SKdNode* nearChild = nearIsLeft ? node.left : node.right;
        const SKdNode* farChild = nearIsLeft ? node.right : node.left;
        if (nearChild) findKNearestElemsInternal(k, query, *nearChild, heap, bound);
        if (farChild && (heap.size() < k || distanceKdTree(query, node.split, node.axis) < bound))
            findKNearestElemsInternal(k, query, *farChild, heap, bound);
    }

private:
    static constexpr std::size_t PoolGroup = 32;

    static float middle(const aabbox3d<float>& region, std::int8_t axis) {
        const auto a = static_cast<std::size_t>(axis);
        return (region.minEdge[a] + region.maxEdge[a]) / 2;
    }

    SKdNode* newNode() {
        if (m_poolUsed == PoolGroup || m_pool.empty()) {
            m_pool.push_back(std::make_unique<SKdNode[]>(PoolGroup));
            m_poolUsed = 0;
        }
        return &m_pool.back()[m_poolUsed++];
    }

    SKdNode m_root;
    std::vector<std::unique_ptr<SKdNode[]>> m_pool;
    std::size_t m_poolUsed = 0;
    std::uint32_t m_depth;
    aabbox3d<float> m_region;
    std::uint32_t m_count = 0;
};

}  // namespace core
}  // namespace kelvor

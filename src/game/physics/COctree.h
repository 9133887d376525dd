#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/line3d.h"
#include "kelvor/core/math/triangle3d.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace kelvor::scene {
class ISceneNode;
}

/// The triangles of one collision layer. Queries give them in the order they were added, obstacles last, and allocate
/// nothing unless the tree has to be rebuilt first.
class COctree {
public:
    using vector3df = kelvor::core::vector3df;

    /// Faces along (v2 - v0) x (v1 - v0).
    struct _Triangle {
        vector3df v0, v1, v2;
        uint8_t tag = 0;

        kelvor::core::triangle3df corners() const { return {v0, v1, v2}; }
    };

    struct _AABBbox {
        vector3df min{-10, -10, -10};
        vector3df max{10, 10, 10};

        void SetFromTriangle(const _Triangle& triangle);
        /// Touching counts.
        bool Meets(const _AABBbox& other) const;
    };

    struct _OctreeNode {
        /// Bits 0, 1 and 2 of the index choose the upper half along x, y and z.
        std::array<std::unique_ptr<_OctreeNode>, 8> children;
        std::vector<uint32_t> triangles;  ///< Positions in query order. Only leaves have any.
        _AABBbox box;
        bool leaf = true;
    };

    using Leaves = std::vector<const _OctreeNode*>;

    /// A ray looks at no more triangles than this.
    static constexpr size_t MaxRayCandidates = 100;

    virtual ~COctree() = default;

    /// Add triangles and build the tree.
    void Create(std::span<const _Triangle> triangles);
    void Create(kelvor::scene::ISceneNode* node);

    /// Adds the asset meshes of a subtree, each moved to its node's position but neither turned nor scaled.
    void PushTriangles(kelvor::scene::ISceneNode* node, uint8_t tag);
    /// Borrows an obstacle's triangles until they are ejected.
    void PushOutTriangles(uint32_t obstacleID, const std::vector<_Triangle*>& triangles);
    void EjectOutTriangles(uint32_t obstacleID);

    /// Triangles with a coordinate that is no usable number are logged and left out.
    void ConstructOctree();

    /// Appends at `out[count]` the triangles of the leaves that meet the box, as far as they fit. False for none.
    bool GetTriangles(const _AABBbox& box, std::span<_Triangle> out, int& count, Leaves* leaves = nullptr);
    /// The same for the leaves along a segment, filling `out` from its start.
    bool GetTriangles(const vector3df& centre, const vector3df& direction, float halfLength, std::span<_Triangle> out,
                      int& count, Leaves* leaves = nullptr);

    /// The distance to the nearest hit on the line, from either side of a triangle. Without one closer than
    /// `maxDistance` that is the answer, and the outputs are untouched.
    float getCollisionPoint(const kelvor::core::line3df& line, vector3df& point, _Triangle& triangle,
                            float maxDistance);

    /// The nodes below the root.
    size_t GetNodeCount() const { return m_nodeCount; }
    /// The root's box: a cube around every triangle, with a margin; the default box before any was built.
    const _AABBbox& GetRootBox() const { return m_root.box; }
    /// The box of the triangles themselves, before the tree squares and pads it.
    const _AABBbox& GetExtent() const { return m_extent; }

private:
    void GatherTriangles();
    void Subdivide();
    void BeginQuery();
    template <class Test>
    void Collect(const _OctreeNode& node, const Test& meets, Leaves* leaves);
    void CopyFound(std::span<_Triangle> out, int& count);

    std::vector<_Triangle> m_staticTriangles;
    std::map<uint32_t, std::vector<const _Triangle*>> m_obstacles;
    kelvor::core::matrix4 m_transformation;
    bool m_needsRebuild = false;

    _OctreeNode m_root;
    _AABBbox m_extent;
    size_t m_nodeCount = 0;
    std::vector<const _Triangle*> m_triangles;  ///< All that are in the tree, in query order.

    std::vector<uint32_t> m_found;  ///< The running query's triangles, each once.
    std::vector<uint8_t> m_isFound;
    std::array<_Triangle, MaxRayCandidates> m_rayCandidates;
};

#pragma once

#include "kelvor/scene/collision/ITriangleSelector.h"

#include <vector>

namespace kelvor::scene {

class IMesh;
class ISceneNode;

/// A copy of the triangle lists of a mesh, each triangle with its corners in reverse order.
///
/// The triangles follow the node, which may be null and must outlive the selector. When `baked`, they are instead
/// moved once, to where the node is at construction.
class CTriangleSelector : public ITriangleSelector {
public:
    CTriangleSelector(const ISceneNode* node, bool baked);
    /// Empty too: the box gives no triangles.
    CTriangleSelector(const core::aabbox3df& box, const ISceneNode* node, bool baked);
    CTriangleSelector(const boost::intrusive_ptr<const IMesh>& mesh, const ISceneNode* node, bool baked);

    std::int32_t getTriangleCount() const override { return static_cast<std::int32_t>(m_triangles.size()); }
    void getTriangles(core::triangle3df* out, std::int32_t capacity, std::int32_t& count,
                      const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* out, std::int32_t capacity, std::int32_t& count, const core::aabbox3df& box,
                      const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* out, std::int32_t capacity, std::int32_t& count, const core::line3df& segment,
                      const core::matrix4* transform = nullptr) const override;

private:
    template <class Query>
    std::int32_t select(core::triangle3df* out, std::int32_t capacity, const core::matrix4* transform,
                        Query query) const;

    const ISceneNode* m_followedNode;  ///< Null when the triangles are already in world space.
    std::vector<core::triangle3df> m_triangles;
};

}  // namespace kelvor::scene

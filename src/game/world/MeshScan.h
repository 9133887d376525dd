#pragma once

#include "kelvor/core/math/vector3d.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kelvor::scene {
class ISceneNode;
}

/// Reads the geometry of the mesh nodes ("daem") of a subtree: only buffers whose position stream holds three floats,
/// and 16-bit index lists. Indices that name no vertex of their buffer are skipped, and counted.
namespace meshscan {

using vector3df = kelvor::core::vector3df;

/// The mesh nodes of a subtree, depth first, children in their order.
std::vector<kelvor::scene::ISceneNode*> MeshNodes(kelvor::scene::ISceneNode* root);

/// Whether a mesh node holds a mesh.
bool HasMesh(kelvor::scene::ISceneNode* meshNode);

/// Calls back for every indexed triangle of a mesh node's buffers, in mesh coordinates; returns the triangles
/// skipped for bad indices.
std::size_t ForEachTriangle(kelvor::scene::ISceneNode* meshNode,
                            const std::function<void(const vector3df&, const vector3df&, const vector3df&)>& visit);

/// The first vertices of the first buffer of three-float positions, in vertex order; fewer when it has fewer.
std::vector<vector3df> FirstVertices(kelvor::scene::ISceneNode* meshNode, std::size_t count);

}  // namespace meshscan

/*
 * Walks a scene subtree for its mesh nodes and reads vertex positions out of their buffers. A
 * caller takes nodes from MeshNodes and hands them one at a time to the readers, which look at
 * that node alone and not at its children. Both readers reach the mesh through meshOf and test
 * each buffer with hasPositions before they map it, so a null node, a node of another type or an
 * unsuitable buffer yields no geometry instead of an error. No state is kept between calls.
 */
#include "game/world/MeshScan.h"

#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/scene/mesh/IMesh.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <algorithm>

namespace meshscan {

namespace {

using namespace kelvor::video;

// The readers index stream 0 without further checks, so this must pass first. The stream count is
// tested before the stream is touched.
bool hasPositions(const kelvor::scene::CMeshBuffer& buffer) {
    const auto& streams = buffer.getVertexStreams();
    if (!streams || streams->getStreamCount() == 0) return false;
    const SVertexStream& positions = (*streams)[0];
    return positions.buffer && positions.valueType == E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float &&
           positions.componentCount == 3;
}

boost::intrusive_ptr<kelvor::scene::IMesh> meshOf(kelvor::scene::ISceneNode* node) {
    if (!node || node->getType() != kelvor::collada::NodeType::Mesh) return nullptr;
    const auto* meshNode = dynamic_cast<const kelvor::scene::IMeshSceneNode*>(node);
    return meshNode ? meshNode->getMesh() : nullptr;
}

}  // namespace

// An explicit stack replaces recursion, so a deep scene does not use up the call stack.
std::vector<kelvor::scene::ISceneNode*> MeshNodes(kelvor::scene::ISceneNode* root) {
    std::vector<kelvor::scene::ISceneNode*> found;
    std::vector<kelvor::scene::ISceneNode*> stack;
    if (root) stack.push_back(root);
    while (!stack.empty()) {
        kelvor::scene::ISceneNode* node = stack.back();
        stack.pop_back();
        if (node->getType() == kelvor::collada::NodeType::Mesh) found.push_back(node);
        const std::size_t end = stack.size();
        for (kelvor::scene::ISceneNode* child : node->getChildren()) stack.push_back(child);
        // The stack pops from its end, so the children just pushed are reversed: A, B, C become C,
        // B, A, and A comes out first, with its whole subtree before B.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(end), stack.end());
    }
    return found;
}

bool HasMesh(kelvor::scene::ISceneNode* meshNode) {
    return meshOf(meshNode) != nullptr;
}

std::size_t ForEachTriangle(kelvor::scene::ISceneNode* meshNode,
                            const std::function<void(const vector3df&, const vector3df&, const vector3df&)>& visit) {
    const auto mesh = meshOf(meshNode);
    if (!mesh) return 0;
    std::size_t skipped = 0;
    for (std::uint32_t b = 0; b < mesh->getMeshBufferCount(); ++b) {
        const auto buffer = mesh->getMeshBuffer(b);
        if (!buffer || !hasPositions(*buffer)) continue;
        const CPrimitiveStream& primitives = buffer->getPrimitiveStream();
        // A buffer passed over here does not add to the skipped count, which covers bad indices
        // only.
        if (!primitives.indexBuffer || primitives.indexType != E_INDEX_TYPE::U16) continue;
        const SVertexStream& positions = (*buffer->getVertexStreams())[0];
        const SVertexStream::SMapBuffer<const void> vertices(positions);
        const CPrimitiveStream::SMapBuffer<const std::uint16_t> indices(primitives);
        if (!vertices || !indices) continue;
        const std::uint32_t vertexCount = buffer->getVertexStreams()->getVertexCount();
        // Indices left over after the last full triple are ignored: with 7 elements, first takes 0
        // and 3, and the index at 6 is never read.
        for (std::uint32_t first = 0; first + 3 <= primitives.elementCount; first += 3) {
            const std::uint16_t i0 = indices[first], i1 = indices[first + 1], i2 = indices[first + 2];
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
                ++skipped;
                continue;
            }
            visit(vertices.read<vector3df>(i0), vertices.read<vector3df>(i1), vertices.read<vector3df>(i2));
        }
    }
    return skipped;
}

std::vector<vector3df> FirstVertices(kelvor::scene::ISceneNode* meshNode, std::size_t count) {
    std::vector<vector3df> out;
    const auto mesh = meshOf(meshNode);
    if (!mesh) return out;
    for (std::uint32_t b = 0; b < mesh->getMeshBufferCount(); ++b) {
        const auto buffer = mesh->getMeshBuffer(b);
        if (!buffer || !hasPositions(*buffer)) continue;
        const SVertexStream::SMapBuffer<const void> vertices((*buffer->getVertexStreams())[0]);
        if (!vertices) return out;
        const std::uint32_t vertexCount = buffer->getVertexStreams()->getVertexCount();
        for (std::uint32_t i = 0; i < vertexCount && out.size() < count; ++i)
            out.push_back(vertices.read<vector3df>(i));
        // The first suitable buffer ends the search even when it held fewer than count vertices;
        // later buffers do not top up the result.
        return out;
    }
    return out;
}

}  // namespace meshscan

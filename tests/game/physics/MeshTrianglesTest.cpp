/*
 * Builds a small indexed mesh in memory, hangs it on a moved and turned scene node, passes the
 * node to an octree and reads the triangles back with a box query. The results show what the
 * octree makes of a mesh: winding reversed, position applied, rotation ignored, and a triangle
 * with a bad index left out. The node's transform is updated before the triangles are pushed, and
 * the tree is constructed before it is queried.
 */
#include "game/physics/COctree.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "support/NullScene.h"

#include <gtest/gtest.h>

using kelvor::core::vector3df;

namespace {

/// The mesh node of a scene file, as far as collision reads one.
class MeshNode : public kelvor::scene::IMeshSceneNode {
public:
    using IMeshSceneNode::IMeshSceneNode;
    kelvor::scene::E_SCENE_NODE_TYPE getType() const override { return kelvor::collada::NodeType::Mesh; }
    void setMesh(const boost::intrusive_ptr<kelvor::scene::IMesh>& mesh) override { m_mesh = mesh; }
    boost::intrusive_ptr<kelvor::scene::IMesh> getMesh() const override { return m_mesh; }
    void render(kelvor::scene::RenderData) override {}
    // Nothing fills this box, so the node's bounds say nothing about the mesh it holds.
    const kelvor::core::aabbox3df& getBoundingBox() const override { return m_box; }

private:
    boost::intrusive_ptr<kelvor::scene::IMesh> m_mesh;
    kelvor::core::aabbox3df m_box;
};

// The values are handed over as raw bytes, so T must be plain data laid out as the buffer's reader
// expects.
template <class T>
boost::intrusive_ptr<kelvor::video::IBuffer> bufferOf(kelvor::video::IVideoDriver* driver,
                                                      kelvor::video::E_BUFFER_TYPE type, const std::vector<T>& values) {
    return driver->createBufferCopy(type, kelvor::video::E_BUFFER_USAGE::SystemOnly,
                                    static_cast<uint32_t>(values.size() * sizeof(T)), values.data());
}

}  // namespace

TEST(OctreeMeshes, TakeTrianglesReversedMovedButNotTurnedAndSkipIndicesPastTheVertices) {
    namespace video = kelvor::video;
    support::NullScene scene;
    const std::vector<vector3df> positions = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    const auto streams = video::CVertexStreams::allocate(video::VertexMask::Position);
    streams->setupStreams(bufferOf(scene.driver, video::E_BUFFER_TYPE::Vertex, positions));
    streams->setVertexCount(static_cast<uint32_t>(positions.size()));
    // The second triangle names vertex 9, which the buffer does not have.
    const std::vector<uint16_t> indices = {0, 1, 2, 1, 9, 2, 2, 1, 3};
    // The 9 and the 4 match the sizes of the index and position lists above and must change with
    // them.
    const auto primitives = video::CPrimitiveStream::indexed(
        video::E_PRIMITIVE_TYPE::Triangles, bufferOf(scene.driver, video::E_BUFFER_TYPE::Index, indices), 9, 4);
    const auto mesh = kelvor::makeRef<kelvor::scene::CMesh>();
    mesh->addMeshBuffer(kelvor::makeRef<kelvor::scene::CMeshBuffer>(streams, primitives));

    MeshNode* node = scene.add<MeshNode>();
    node->setMesh(mesh);
    node->setPosition(100, 0, 5);
    // This turn must leave no trace: the vertex (10, 0, 0) is expected at (110, 0, 5), which is
    // the node's position added and nothing else.
    node->setRotation(kelvor::core::quaternion(vector3df(0, 0, 1.5f)));
    node->updateAbsolutePosition(true);

    COctree octree;
    // The 3 comes back as the tag of the triangles.
    octree.PushTriangles(node, 3);
    octree.ConstructOctree();
    std::vector<COctree::_Triangle> out(8);
    int count = 0;
    octree.GetTriangles(COctree::_AABBbox{{-1000, -1000, -1000}, {1000, 1000, 1000}}, out, count);
    // Three index triples go in, and the one naming vertex 9 is dropped whole.
    ASSERT_EQ(count, 2);
    // The triple 0, 1, 2 comes out as 2, 1, 0: vertex 2 is (0, 10, 0), moved by (100, 0, 5).
    EXPECT_EQ(out[0].v0, vector3df(100, 10, 5));
    EXPECT_EQ(out[0].v1, vector3df(110, 0, 5));
    EXPECT_EQ(out[0].v2, vector3df(100, 0, 5));
    EXPECT_EQ(out[0].tag, 3);
    // This is the third triple, 2, 1, 3, now starting at vertex 3. The bad triple before it does
    // not end the reading.
    EXPECT_EQ(out[1].v0, vector3df(110, 10, 5));
    // Reversed, the mesh's counter-clockwise face looks up along (v2 - v0) x (v1 - v0).
    EXPECT_GT((out[0].v2 - out[0].v0).crossProduct(out[0].v1 - out[0].v0).z, 0);
}

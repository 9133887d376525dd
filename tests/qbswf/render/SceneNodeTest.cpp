/*
 * Builds a textured two-triangle panel in memory, hangs a qbswf::scene_node under the node that
 * carries it, and checks how segments in the scene turn into texture coordinates. The mesh goes
 * from raw vertices through vertex and index streams into a target node, which is placed before
 * anything is queried. Corner lookup, segment hits, a camera ray and detachment are then checked
 * in turn on that one scene.
 */
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "qbswf/render/scene_node.h"
#include "support/NullScene.h"

#include <gtest/gtest.h>

#include <vector>

using kelvor::core::vector3df;
namespace video = kelvor::video;

namespace {

// A bare mesh holder: it draws nothing, and its bounding box stays fixed whatever mesh it is
// given.
class PanelNode : public kelvor::scene::IMeshSceneNode {
public:
    using IMeshSceneNode::IMeshSceneNode;
    kelvor::scene::E_SCENE_NODE_TYPE getType() const override { return kelvor::collada::NodeType::Mesh; }
    void setMesh(const boost::intrusive_ptr<kelvor::scene::IMesh>& mesh) override { m_mesh = mesh; }
    boost::intrusive_ptr<kelvor::scene::IMesh> getMesh() const override { return m_mesh; }
    void render(kelvor::scene::RenderData) override {}
    const kelvor::core::aabbox3df& getBoundingBox() const override { return m_box; }

private:
    boost::intrusive_ptr<kelvor::scene::IMesh> m_mesh;
    // In the node's own space and flat in z, matching the 10 x 10 mesh made by panel(); a panel of
    // another size needs this changed too.
    kelvor::core::aabbox3df m_box{{0, 0, 0}, {10, 10, 0}};
};

// The streams read this struct by byte offset, with u directly after position and sizeof(Vertex)
// as the stride, so reordering or inserting fields means changing the stream set-up too.
struct Vertex {
    vector3df position;
    float u, v;
};

/// A 10 x 10 panel in the plane z = 0, its texture's (0, 0) at the origin and (1, 1) at (10, 10).
boost::intrusive_ptr<kelvor::scene::IMesh> panel(video::IVideoDriver* driver) {
    const std::vector<Vertex> vertices = {
        {{0, 0, 0}, 0, 0}, {{10, 0, 0}, 1, 0}, {{0, 10, 0}, 0, 1}, {{10, 10, 0}, 1, 1}};
    // Both triangles share the diagonal between vertices 1 and 2, so those two corners turn up
    // twice among the six.
    const std::vector<std::uint16_t> indices = {0, 1, 2, 2, 1, 3};
    const auto streams = video::CVertexStreams::allocate(1, video::VertexMask::Position);
    // The vector dies when this function returns but the mesh lives on, so the buffer has to hold
    // its own copy of the data.
    const auto vertexBuffer = driver->createBufferCopy(video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly,
                                                       sizeof(Vertex) * vertices.size(), vertices.data());
    video::SVertexStream& position = *streams->getStream(video::E_VERTEX_ATTRIBUTE::Position);
    streams->setStream(position, video::SVertexStreamData{vertexBuffer, 0, video::E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float,
                                                          3, sizeof(Vertex)});
    // Shares the position's buffer: two floats a vertex, starting just past the three of the
    // position.
    video::SVertexStream& uv = *streams->getStream(video::E_VERTEX_ATTRIBUTE::TexCoord0);
    streams->setStream(uv, video::SVertexStreamData{vertexBuffer, sizeof(vector3df),
                                                    video::E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 2, sizeof(Vertex)});
    streams->setVertexCount(4);
    const auto primitives = video::CPrimitiveStream::indexed(
        video::E_PRIMITIVE_TYPE::Triangles,
        driver->createBufferCopy(video::E_BUFFER_TYPE::Index, video::E_BUFFER_USAGE::SystemOnly,
                                 sizeof(std::uint16_t) * indices.size(), indices.data()),
        6, 4);
    const auto mesh = kelvor::makeRef<kelvor::scene::CMesh>();
    mesh->addMeshBuffer(kelvor::makeRef<kelvor::scene::CMeshBuffer>(streams, primitives));
    return mesh;
}

}  // namespace

TEST(SceneNode, FindsTheCornersAndMapsSegmentsToTextureCoordinates) {
    support::NullScene scene;
    PanelNode* target = scene.add<PanelNode>();
    target->setMesh(panel(scene.driver));
    target->setPosition(100, 0, 5);
    // The segments below are in scene coordinates, where the panel now spans x 100 to 110 and y 0
    // to 10 at z = 5.
    target->updateAbsolutePosition(true);

    float uvs[6][2];
    ASSERT_EQ(qbswf::scene_node::collect_uvs(*target->getMesh(), uvs, 6), 6);
    // Each triangle's corners in reverse: 2, 1, 0 then 3, 1, 2.
    const float expected[6][2] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}, {1, 0}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(uvs[i][0], expected[i][0]) << i;
        EXPECT_EQ(uvs[i][1], expected[i][1]) << i;
    }

    // This reference keeps the node alive after removeChild, so it can still be queried at the
    // end.
    const auto node = kelvor::makeRef<qbswf::scene_node>(nullptr, target, kelvor::core::dimension2di{0, 0});
    target->addChild(node.get());
    EXPECT_STREQ(node->getName(), "qbswf_render_node");
    // (u < 1/2, v > 1/2) is the last of the two (0, 1) corners; (u < 1/2, v <= 1/2) the origin; and so on.
    const std::uint16_t* corners = node->get_corner_indices();
    EXPECT_EQ(corners[0], 5);
    EXPECT_EQ(corners[1], 2);
    EXPECT_EQ(corners[2], 3);
    // (1, 0) stands at places 1 and 4 of the collected list, and the later one is kept.
    EXPECT_EQ(corners[3], 4);
    EXPECT_EQ(node->get_texture_parameter(), qbswf::scene_node::NO_PARAMETER);

    struct Case {
        vector3df start, end;
        bool hits;
        float u, v;
    };
    // A hit's u is (x - 100) / 10 and its v is y / 10, so (102.5, 7.5) gives 0.25 and 0.75.
    const Case cases[] = {
        {{100, 0, -5}, {100, 0, 15}, true, 0, 0},                      // the origin's corner
        {{110, 0, -5}, {110, 0, 15}, true, 1, 0},                      // the (u >= 1/2, v <= 1/2) corner
        {{102.5f, 7.5f, 15}, {102.5f, 7.5f, -5}, true, 0.25f, 0.75f},  // from behind
        {{102.5f, 7.5f, -5}, {102.5f, 7.5f, 4}, false, 0, 0},          // ends before the panel
        {{120, 5, -5}, {120, 5, 15}, false, 0, 0},                     // passes beside it
    };
    for (const Case& c : cases) {
        // -1 lies outside the panel's 0 to 1 range, so a reported hit that wrote no coordinates
        // would fail the comparisons.
        float uv[2] = {-1, -1};
        ASSERT_EQ(node->get_collision_uv({c.start, c.end}, uv), c.hits) << c.start.x << " " << c.end.z;
        if (!c.hits) continue;
        EXPECT_NEAR(uv[0], c.u, 1e-5f);
        EXPECT_NEAR(uv[1], c.v, 1e-5f);
    }

    // The camera's ray through the middle of the screen meets the panel's middle.
    scene.addCamera({105, 5, -20}, {105, 5, 5});
    float uv[2];
    ASSERT_TRUE(node->get_collision_uv(scene.manager->getSceneCollisionManager()->getRayFromScreenCoordinates(
                                           {support::NullScene::Width / 2, support::NullScene::Height / 2}),
                                       uv));
    // The view line runs along x = 105, y = 5, hence 5 / 10 on both axes; the tolerance of 0.01 is
    // a tenth of a unit on the panel.
    EXPECT_NEAR(uv[0], 0.5f, 0.01f);
    EXPECT_NEAR(uv[1], 0.5f, 0.01f);
    // With no character, registration draws nothing.
    EXPECT_FALSE(node->onRegisterSceneNode());
    // Taken off its target, the node maps nothing.
    target->removeChild(node.get());
    // The table's first segment again, which hit while the node was attached.
    EXPECT_FALSE(node->get_collision_uv({{100, 0, -5}, {100, 0, 15}}, uv));
}

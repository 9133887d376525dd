/*
 * Checks that movie clips can be drawn on a mesh in a 3D scene and still be hit by the mouse.
 * Script creates the clips, attach_scene_node hangs them on a textured panel through a shared
 * qbswf::scene_node child, and the tests find that child among the panel's children. One test
 * draws the scene, reads pixels back and compares mouse positions with the clips; the other looks
 * only at how the node is found and shared.
 */
#include "RenderFixture.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/shader/IShaderManager.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "qbswf/render/scene_node.h"

#include <gtest/gtest.h>

#include <vector>

using kelvor::core::vector3df;
namespace video = kelvor::video;

namespace {

/// A textured panel from (-1, -1) to (1, 1) in the plane z = 0, facing a camera on -z: the texture's top row at
/// y = 1, its left column at x = 1.
class TexturedPanel : public kelvor::scene::IMeshSceneNode {
public:
    // Builds the quad once from system-memory buffers; getMesh and render then hand out the same
    // mesh buffer, so what is drawn is also what a caller of getMesh sees.
    TexturedPanel(video::IVideoDriver& driver, boost::intrusive_ptr<video::CMaterial> material)
        : m_material(std::move(material)) {
        struct Vertex {
            vector3df position;
            float u, v;
        };
        // u runs against x: the corner at x = 1 has u = 0 and the one at x = -1 has u = 1.
        // Swapping them would mirror the movie and exchange the colours that the first test
        // expects.
        const std::vector<Vertex> vertices = {
            {{1, 1, 0}, 0, 0}, {{-1, 1, 0}, 1, 0}, {{1, -1, 0}, 0, 1}, {{-1, -1, 0}, 1, 1}};
        // The two triangles share the edge between vertices 1 and 2 and wind the same way, so
        // culling would treat both alike.
        const std::vector<std::uint16_t> indices = {0, 1, 2, 2, 1, 3};
        const auto streams = video::CVertexStreams::allocate(1, video::VertexMask::Position);
        const auto buffer = driver.createBufferCopy(video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly,
                                                    sizeof(Vertex) * vertices.size(), vertices.data());
        // Both attributes read one interleaved buffer with a stride of a whole Vertex; the
        // position starts at byte 0 and the texture coordinates follow right after it.
        streams->setStream(*streams->getStream(video::E_VERTEX_ATTRIBUTE::Position),
                           {buffer, 0, video::E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 3, sizeof(Vertex)});
        streams->setStream(*streams->getStream(video::E_VERTEX_ATTRIBUTE::TexCoord0),
                           {buffer, sizeof(vector3df), video::E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 2, sizeof(Vertex)});
        streams->setVertexCount(4);
        // The literal 6 and 4 are the sizes of the index and vertex arrays above, and have to
        // change along with them.
        m_buffer = kelvor::makeRef<kelvor::scene::CMeshBuffer>(
            streams, video::CPrimitiveStream::indexed(
                         video::E_PRIMITIVE_TYPE::Triangles,
                         driver.createBufferCopy(video::E_BUFFER_TYPE::Index, video::E_BUFFER_USAGE::SystemOnly,
                                                 sizeof(std::uint16_t) * indices.size(), indices.data()),
                         6, 4));
        m_mesh = kelvor::makeRef<kelvor::scene::CMesh>();
        m_mesh->addMeshBuffer(m_buffer);
    }

    kelvor::scene::E_SCENE_NODE_TYPE getType() const override { return kelvor::collada::NodeType::Mesh; }
    // The geometry is fixed at construction, so a new mesh is ignored.
    void setMesh(const boost::intrusive_ptr<kelvor::scene::IMesh>&) override {}
    boost::intrusive_ptr<kelvor::scene::IMesh> getMesh() const override { return m_mesh; }
    std::uint32_t getMaterialCount() const override { return 1; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t) const override { return m_material; }
    // Puts only the panel itself in the solid pass; its children are not registered from here.
    bool onRegisterSceneNode() override {
        getSceneManager()->registerNodeForRendering(this, kelvor::scene::E_SCENE_NODE_RENDER_PASS::Solid);
        return true;
    }
    void render(kelvor::scene::RenderData) override {
        video::IVideoDriver& driver = *getSceneManager()->getVideoDriver();
        // The vertex shader multiplies by WorldViewProjectionMatrix, so the world part has to be
        // set before the draw, or the panel's scale would not show.
        driver.setTransform(video::E_TRANSFORMATION_STATE::World, getAbsoluteTransformation());
        driver.setMaterial(m_material);
        driver.drawMeshBuffer(m_buffer.get());
    }
    const kelvor::core::aabbox3df& getBoundingBox() const override { return m_box; }

private:
    boost::intrusive_ptr<video::CMaterial> m_material;
    boost::intrusive_ptr<kelvor::scene::CMeshBuffer> m_buffer;
    boost::intrusive_ptr<kelvor::scene::CMesh> m_mesh;
    // In the panel's own space, before scaling, and flat in z; it has to enclose the four vertices
    // above.
    kelvor::core::aabbox3df m_box{{-1, -1, 0}, {1, 1, 0}};
};

// Makes a material that shows its texture unlit. The begin and end calls nest, renderer around
// technique around pass, and closing the renderer yields the handle that fetches it.
boost::intrusive_ptr<video::CMaterial> texturedMaterial(video::IVideoDriver& driver) {
    // Both stages get this same prefix because a varying must be declared with the same type in
    // each.
    const std::string shared = "precision highp float; varying vec2 uv;\n";
    const std::string vertex = shared + R"(
        uniform mat4 WorldViewProjectionMatrix;
        attribute vec4 Position;
        attribute vec2 TexCoord0;
        void main() { gl_Position = WorldViewProjectionMatrix * Position; uv = TexCoord0; })";
    const std::string fragment =
        shared + "uniform sampler2D Sampler0; void main() { gl_FragColor = texture2D(Sampler0, uv); }";
    video::CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
    renderers.beginMaterialRenderer(nullptr, false);
    renderers.beginTechnique(nullptr, false);
    renderers.addRenderPass(driver.getShaderManager()->createShader("panel", vertex.c_str(), "", fragment.c_str(), ""),
                            {});
    renderers.endTechnique(true);
    return video::CMaterial::allocate(renderers.get(renderers.endMaterialRenderer()));
}

class SceneNodeFrame : public support::RenderFixture {};

}  // namespace

TEST_F(SceneNodeFrame, AMovieShowsOnAMeshAndARayPicksItsClip) {
    // One empty frame is enough, as the script draws everything.
    load(swf::Movie{.tags = {swf::showFrame()}, .width = kWidth, .height = kHeight});
    root->set_display_viewport(0, 0, kWidth, kHeight);
    // The two rectangles meet at x = 32 and together fill the 64 x 48 movie, so each half of the
    // texture has one plain colour.
    execute(R"(
        createEmptyMovieClip("left", 1);
        left.beginFill(0xFF0000); left.moveTo(0, 0); left.lineTo(32, 0); left.lineTo(32, 48); left.lineTo(0, 48);
        left.endFill();
        createEmptyMovieClip("right", 2);
        right.beginFill(0x00FF00); right.moveTo(32, 0); right.lineTo(64, 0); right.lineTo(64, 48);
        right.lineTo(32, 48); right.endFill();
    )");

    kelvor::scene::CSceneManager& scene = device.sceneManager();
    const auto panel = kelvor::makeRef<TexturedPanel>(device.driver(), texturedMaterial(device.driver()));
    scene.getRootSceneNode()->addChild(panel.get());
    panel->setScale({0.5f, 0.5f, 1});
    // Scaling changes only the relative transform; render reads the absolute one, so it is brought
    // up to date before anything is drawn. The panel now spans -0.5 to 0.5.
    panel->updateAbsolutePosition(true);
    auto* camera = static_cast<kelvor::scene::ICameraSceneNode*>(scene.addSceneNode("camera"));
    camera->setPosition({0, 0, -2});
    camera->setTarget({0, 0, 0});
    camera->updateAbsolutePosition();
    camera->recalculateMatrices();

    clip("left")->attach_scene_node(panel.get(), {64, 48}, false);
    // The second attach to the same panel joins the node made by the first, hence one child
    // holding two characters.
    clip("right")->attach_scene_node(panel.get(), {64, 48}, false);
    ASSERT_EQ(std::distance(panel->getChildren().begin(), panel->getChildren().end()), 1);
    auto* node = dynamic_cast<qbswf::scene_node*>(*panel->getChildren().begin());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->get_characters().size(), 2u);

    device.beginFrame({0, 0, 80});
    scene.drawAll();
    const support::Picture picture = device.endFrame("scene_node_frame");
    EXPECT_EQ(node->get_dlist().size(), 2u);

    // The panel covers the middle of the screen; its left half shows the red clip, its right the green one.
    const support::Pixel red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 80};
    // The corner pixel misses the panel and keeps the background; x = 28 and x = 36 lie 4 pixels
    // either side of the centre at 32, halfway down the screen.
    EXPECT_TRUE(picture.at(2, 2).isNear(blue)) << picture.at(2, 2);
    EXPECT_TRUE(picture.at(28, 24).isNear(red)) << picture.at(28, 24);
    EXPECT_TRUE(picture.at(36, 24).isNear(green)) << picture.at(36, 24);

    // The mouse over the panel's right half lands in the right clip; off the panel it lands nowhere.
    root->notify_mouse_state(36, 24, 0);
    int x = 0, y = 0;
    node->get_world_mouse(&x, &y);
    // The result is in movie pixels, not screen pixels: x from 32 to 64 is the green half, and y
    // from 12 to 36 is the middle of the 48-pixel height.
    EXPECT_GT(x, 32);
    EXPECT_LT(x, 64);
    EXPECT_GT(y, 12);
    EXPECT_LT(y, 36);
    // Closes the call begun below; the final true makes hitTest check the drawn shape instead of
    // the bounding box.
    const std::string at = std::to_string(x) + ", " + std::to_string(y) + ", true)";
    EXPECT_EQ(evaluate("right.hitTest(" + at), "true");
    EXPECT_EQ(evaluate("left.hitTest(" + at), "false");
    // A clip on the panel takes its mouse from the ray.
    EXPECT_NEAR(std::stof(evaluate("right._xmouse")), static_cast<float>(x), 1.0f) << evaluate("right._xmouse");
    // Neither the mouse nor the panel moved: no ray is cast, though the camera now looks elsewhere.
    camera->setTarget({0, 50, 0});
    camera->recalculateMatrices();
    // Fresh variables starting at 0 show that the call writes the kept position again, and x and y
    // stay intact for comparison.
    int again_x = 0, again_y = 0;
    node->get_world_mouse(&again_x, &again_y);
    EXPECT_EQ(again_x, x);
    EXPECT_EQ(again_y, y);
    // Moving the mouse makes the node cast a new ray, now from the camera aimed at y = 50; -100000
    // is the x reported for a miss.
    root->notify_mouse_state(2, 2, 0);
    node->get_world_mouse(&x, &y);
    EXPECT_EQ(x, -100000);

    // With every shown clip hidden, registration draws nothing.
    execute("left._visible = false; right._visible = false;");
    // Called directly, without drawing a frame, because the return value alone tells whether there
    // is something to show.
    EXPECT_FALSE(node->onRegisterSceneNode());
}

namespace {

// Builds root, holder and panel as a chain, attaches one clip to the panel and the other to the
// holder, and expects both in one node. Nothing is drawn, so no camera or transforms are set up.
TEST_F(SceneNodeFrame, AClipJoinsTheRenderNodeFoundAnywhereBelowItsTargetWhateverItsCase) {
    load(swf::Movie{.tags = {swf::showFrame()}, .width = kWidth, .height = kHeight});
    execute(R"(createEmptyMovieClip("left", 1); createEmptyMovieClip("right", 2);)");
    kelvor::scene::CSceneManager& scene = device.sceneManager();
    const auto holder = kelvor::makeRef<TexturedPanel>(device.driver(), texturedMaterial(device.driver()));
    const auto panel = kelvor::makeRef<TexturedPanel>(device.driver(), texturedMaterial(device.driver()));
    scene.getRootSceneNode()->addChild(holder.get());
    holder->addChild(panel.get());

    clip("left")->attach_scene_node(panel.get(), {64, 48}, false);
    ASSERT_EQ(std::distance(panel->getChildren().begin(), panel->getChildren().end()), 1);
    auto* node = dynamic_cast<qbswf::scene_node*>(*panel->getChildren().begin());
    ASSERT_NE(node, nullptr);
    // The mixed-case name makes the second attach depend on a lookup that ignores case.
    node->setName("QBSWF_Render_Node");

    // Attached from the holder, the clip finds the node a level down and makes no second one.
    clip("right")->attach_scene_node(holder.get(), {64, 48}, false);
    // The holder's one child is still the panel: a second render node would have made it two.
    EXPECT_EQ(std::distance(holder->getChildren().begin(), holder->getChildren().end()), 1);
    EXPECT_EQ(node->get_characters().size(), 2u);
}

}  // namespace

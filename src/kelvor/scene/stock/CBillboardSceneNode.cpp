/*
 * Draws one quad that is turned towards the active camera on every render. The constructor builds
 * a vertex buffer and a four-vertex strip once; render then has placeCorners compute world-space
 * corners from the camera, writeVertices copy them into the streams, and the driver draw them with
 * an identity transform. setSize and setColor change only members, so their effect shows at the
 * next render. Corners, texture coordinates and colours share one order, which has to stay the
 * same in all three.
 */
#include "kelvor/scene/stock/CBillboardSceneNode.h"

#include "kelvor/core/math/vector2d.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

namespace kelvor::scene {

namespace {

using core::vector3df;

constexpr std::uint32_t CornerCount = 4;
// Corners 1 and 3 are the top ones.
constexpr core::vector2df TexCoords[CornerCount] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
// Each attribute that writeVertices fills must be named here, since writeStream silently skips a
// stream that does not exist.
constexpr std::uint32_t Attributes =
    video::VertexMask::Position | video::VertexMask::TexCoord0 | video::VertexMask::Normal | video::VertexMask::Color0;

template <class Value>
void writeStream(const video::CVertexStreams& streams, video::E_VERTEX_ATTRIBUTE attribute, const Value* values) {
    const video::SVertexStream* stream = streams.getStream(attribute);
    if (!stream) return;
    const video::SVertexStream::SMapBuffer<void> mapped(*stream);
    for (std::uint32_t i = 0; i < CornerCount; ++i) mapped.write(i, values[i]);
}

}  // namespace

CBillboardSceneNode::CBillboardSceneNode(video::IVideoDriver* driver, std::int32_t id, const vector3df& position,
                                         const core::dimension2d<float>& size, video::SColor top, video::SColor bottom)
    : IBillboardSceneNode(id, position), m_driver(driver) {
    setSize(size);
    setColor(top, bottom);
    // Without a driver there are no streams and no quad. writeVertices and render both test for
    // that.
    if (!driver) return;
    const auto vertices = driver->createBuffer(video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly);
    m_streams = video::CVertexStreams::allocate(Attributes);
    // setupStreams returns the bytes per vertex, so it has to run before the buffer can be given
    // its size.
    const std::uint32_t stride = m_streams->setupStreams(vertices);
    m_streams->setVertexCount(CornerCount);
    if (vertices) vertices->allocate(CornerCount * stride);
    m_quad = makeRef<CMeshBuffer>(
        m_streams, video::CPrimitiveStream::unindexed(video::E_PRIMITIVE_TYPE::TriangleStrip, 0, CornerCount));
    writeVertices();
}

CBillboardSceneNode::~CBillboardSceneNode() = default;

void CBillboardSceneNode::setSize(const core::dimension2d<float>& size) {
    // The reach is a sixth of width plus height, so 10 by 10 gives about 3.33 each way. It uses
    // the size before zeros are replaced: 0 by 6 gives a reach of 1 and a stored size of 1 by 6.
    // deserializeAttributes passes m_size itself, so the argument must be read before m_size is
    // assigned.
    const float reach = (size.width + size.height) / 6;
    m_box = {{-reach, -reach, -reach}, {reach, reach, reach}};
    m_size = {size.width == 0 ? 1 : size.width, size.height == 0 ? 1 : size.height};
    invalidateTransformedBoundingBox();
}

void CBillboardSceneNode::setColor(video::SColor top, video::SColor bottom) {
    // Bottom and top alternate because corners 0 and 2 are the bottom ones; getColor and
    // serializeAttributes rely on the same positions.
    m_colours = {bottom, top, bottom, top};
}

void CBillboardSceneNode::getColor(video::SColor& top, video::SColor& bottom) const {
    top = m_colours[1];
    bottom = m_colours[0];
}

bool CBillboardSceneNode::onRegisterSceneNode() {
    if (CSceneManager* manager = getSceneManager())
        manager->registerNodeForRendering(this, m_material, 1, E_SCENE_NODE_RENDER_PASS::Automatic);
    return true;
}

void CBillboardSceneNode::placeCorners(const ICameraSceneNode& camera) {
    const vector3df centre = getAbsolutePosition();
    // The quad follows the camera's viewing direction and not the line from camera to node, so
    // unrotated billboards seen by one camera are parallel.
    const vector3df view = (camera.getTarget() - camera.getAbsolutePosition()).getNormalized();
    const vector3df up = camera.getUpVector();
    vector3df across = view.crossProduct(up);
    // Looking along the up vector leaves no side to the view: take another.
    if (across.getLengthSQ() == 0) across = {up.y, up.x, up.z};
    // The cross product has no fixed length, so it is scaled to half the width here. For an up
    // vector of (0, 1, 0) the substitute above is (1, 0, 0).
    across.setLength(m_size.width / 2);
    const vector3df down = view.crossProduct(across).setLength(m_size.height / 2);

    m_normal = -view;
    // Looking along (0, 0, 1) with up (0, 1, 0) and size 10 by 10, across is (-5, 0, 0) and down
    // is (0, -5, 0), so corner 0 lies at centre + (-5, -5, 0). In this order a triangle strip
    // covers the whole quad.
    m_corners = {centre + across + down, centre + across - down, centre - across + down, centre - across - down};
    const core::quaternion& turn = getRotation();
    // Taking the centre off first makes the quad turn in place and not about the world origin.
    for (vector3df& corner : m_corners) corner = centre + turn * (corner - centre);
}

void CBillboardSceneNode::writeVertices() const {
    if (!m_streams) return;
    const vector3df normals[CornerCount] = {m_normal, m_normal, m_normal, m_normal};
    writeStream(*m_streams, video::E_VERTEX_ATTRIBUTE::Position, m_corners.data());
    writeStream(*m_streams, video::E_VERTEX_ATTRIBUTE::TexCoord0, TexCoords);
    writeStream(*m_streams, video::E_VERTEX_ATTRIBUTE::Normal, normals);
    writeStream(*m_streams, video::E_VERTEX_ATTRIBUTE::Color0, m_colours.data());
}

void CBillboardSceneNode::render(RenderData data) {
    CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = getCurrentDriver();
    const ICameraSceneNode* camera = manager ? manager->getActiveCamera() : nullptr;
    if (!driver || !camera) return;
    placeCorners(*camera);
    writeVertices();
    // The corners are refreshed even when there is no render data, so getCorners is current
    // although nothing is drawn.
    if (!data || !m_quad) return;
    // The corners are already in world space, and the node's transform would move them a second
    // time.
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, core::matrix4());
    driver->setMaterial(m_material);
    driver->drawMeshBuffer(m_quad);
}

boost::intrusive_ptr<ISceneNode> CBillboardSceneNode::clone() const {
    // Constructing a new node gives the copy its own vertex buffer, so the two do not overwrite
    // each other's corners.
    auto copy = makeRef<CBillboardSceneNode>(m_driver, getID(), getPosition(), m_size);
    copy->cloneMembers(*this);
    copy->m_material = m_material;
    return copy;
}

void CBillboardSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IBillboardSceneNode::serializeAttributes(out, options);
    out->addFloat("Width", m_size.width);
    out->addFloat("Height", m_size.height);
    out->addColor("Shade_Top", m_colours[1]);
    out->addColor("Shade_Down", m_colours[0]);
}

void CBillboardSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IBillboardSceneNode::deserializeAttributes(in, options);
    m_size = {in->getFloat("Width"), in->getFloat("Height")};
    setColor(in->getColor("Shade_Top"), in->getColor("Shade_Down"));
    // Run on the values just read, this rebuilds the box and turns a width or height of 0 into 1.
    setSize(m_size);
}

}  // namespace kelvor::scene

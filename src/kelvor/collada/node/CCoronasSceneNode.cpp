/*
 * Places and draws a camera-facing quad at the spot on the screen where the node's position is
 * seen. The constructors fill in texture coordinates and colour and set up the streams.
 * Registration asks the occlusion hook whether to queue the node, and render then recomputes
 * normals, angle and corner positions from the driver's current projection and view. The corners
 * are in world space, so the node's own rotation and scale do not shape the quad. Placement and
 * drawing both go through m_vertices, which getVertices also exposes.
 */
#include "kelvor/collada/node/CCoronasSceneNode.h"

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/records/ParticleRecords.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/os/Printer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"

#include <cmath>
#include <numbers>

namespace kelvor::collada {
namespace {

/// Through a full projective transform, with the division.
core::vector3df project(const core::matrix4& matrix, const core::vector3df& point) {
    float v[4] = {point.x, point.y, point.z, 1};
    matrix.multiplyWith1x4Matrix(v);
    // A w of 0 has no finite image; dividing by 1 instead avoids infinities and returns the
    // undivided coordinates.
    const float w = v[3] != 0 ? v[3] : 1;
    return {v[0] / w, v[1] / w, v[2] / w};
}

// A zero vector comes back unchanged, as it has no direction to scale.
core::vector3df normalized(core::vector3df v) {
    return v.getLengthSQ() > 0 ? v.normalize() : v;
}

}  // namespace

// The material stays null until setMaterial finds one through the root. The root is kept as a
// plain pointer, so it must still be alive whenever setMaterial is called.
CCoronasSceneNode::CCoronasSceneNode(const CColladaDatabase&, video::IVideoDriver* driver, const SCoronas& record,
                                     CRootSceneNode* root)
    : ISceneNode(-1),
      m_rotationRate(record.rotationRate),
      m_rotationOffset(record.rotationOffset),
      m_size(record.width, record.height),
      m_root(root) {
    setName(record.name.c_str());
    initVertices(driver, {255, 255, 255, 255});
}

// No root is given here, so setMaterial has no effect on such a node. Its rotation rate and offset
// stay 0, which keeps the angle at 0 at any distance.
CCoronasSceneNode::CCoronasSceneNode(video::IVideoDriver* driver, std::int32_t id, const core::vector3df& position,
                                     boost::intrusive_ptr<video::CMaterial> material, const core::dimension2df& size,
                                     video::SColor color)
    : ISceneNode(id, position), m_size(size), m_material(std::move(material)) {
    initVertices(driver, color);
}

CCoronasSceneNode::~CCoronasSceneNode() = default;

void CCoronasSceneNode::initVertices(video::IVideoDriver* driver, video::SColor color) {
    // The order matches the corners written in render: right-bottom, right-top, left-bottom,
    // left-top. U grows to the right and v grows downwards.
    const core::vector2df texCoords[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        m_vertices[i].texCoord = texCoords[i];
        m_vertices[i].color[0] = color.r;
        m_vertices[i].color[1] = color.g;
        m_vertices[i].color[2] = color.b;
        m_vertices[i].color[3] = color.a;
    }
    m_streams = video::CVertexStreams::allocate(1, video::VertexMask::Normal | video::VertexMask::Color0);
    if (driver) {
        m_streams->setupStreams(driver->createBuffer(video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly,
                                                     sizeof m_vertices, m_vertices.data(), false));
    }
    m_streams->setVertexCount(4);
}

void CCoronasSceneNode::setMaterial(SMaterial* record, video::IVideoDriver* driver) {
    if (!m_root || !record) return;
    // When the root has no material for the record, the current one is kept rather than cleared.
    if (auto material = m_root->getMaterial(record, driver)) m_material = std::move(material);
}

boost::intrusive_ptr<video::CMaterial> CCoronasSceneNode::getMaterial(std::uint32_t index) const {
    return index == 0 ? m_material : nullptr;
}

void CCoronasSceneNode::setSize(const core::dimension2df& size) {
    m_size = {size.width == 0 ? 1 : size.width, size.height == 0 ? 1 : size.height};
}

bool CCoronasSceneNode::onRegisterSceneNode() {
    scene::CSceneManager* manager = getSceneManager();
    if (!manager || !isVisible()) return true;
    const scene::ICameraSceneNode* camera = manager->getActiveCamera();
    // The hook is asked only when there is an active camera to draw the line to. Without a hook or
    // a camera the corona counts as seen.
    const bool hidden = m_hook && camera && m_hook(core::line3df(getAbsolutePosition(), camera->getAbsolutePosition()));
    if (!hidden)
        manager->registerNodeForRendering(this, m_material, 1, scene::E_SCENE_NODE_RENDER_PASS::Automatic, nullptr,
                                          scene::UseRenderingLayer);
    return true;
}

void CCoronasSceneNode::render(scene::RenderData data) {
    scene::CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager ? manager->getCurrentDriver() : nullptr;
    const scene::ICameraSceneNode* camera = manager ? manager->getActiveCamera() : nullptr;
    if (!driver || !camera) return;

    const core::matrix4& projection = driver->getTransform(video::E_TRANSFORMATION_STATE::Projection);
    const core::matrix4& view = driver->getTransform(video::E_TRANSFORMATION_STATE::View);
    const core::matrix4 projectionView = projection * view;
    core::matrix4 unproject;
    // Without an inverse the screen cannot be mapped back to the world, so the quad keeps its last
    // placement and nothing is drawn.
    if (!projectionView.getInverse(unproject)) return;

    const core::vector3df n = getAbsolutePosition();
    const core::vector3df c = camera->getAbsolutePosition();
    // Points from the camera's target back to the camera, against the view direction. All four
    // normals share it, and it is zero if the camera sits on its target.
    const core::vector3df facing = normalized(c - camera->getTarget());
    for (SVertex& vertex : m_vertices) vertex.normal = facing;

    // The screen's axes in the world, and the source's place on the screen, on the near plane and a unit beyond.
    const core::vector3df origin = project(unproject, {0, 0, 0});
    const core::vector3df sx = normalized(project(unproject, {1, 0, 0}) - origin);
    const core::vector3df sy = normalized(project(unproject, {0, 1, 0}) - origin);
    // These are steps from the centre to an edge, so the quad spans four times the size: a width
    // of 1 makes hx 2 long and the quad 4 wide.
    const core::vector3df hx = sx * (2 * m_size.width);
    const core::vector3df hy = sy * (2 * m_size.height);
    const core::vector3df screen = project(projectionView, n);
    // Only the screen x and y of the source are kept; its depth is replaced by the near plane's.
    // Subtracting facing moves the point one unit into the scene. The quad thus stays at the same
    // depth before the camera however far the source is, and does not shrink with distance.
    const core::vector3df m = project(unproject, {screen.x, screen.y, 0}) - facing;

    // The angle is in radians and grows with the distance to the camera. At distance 100, a rate
    // of 0.5 and no offset give 100 / 50 * pi * 0.5 = pi, half a turn.
    m_angle = n.getDistanceFrom(c) / 50 * std::numbers::pi_v<float> * m_rotationRate + m_rotationOffset;
    const core::vector3df axis = m_angle < 0 ? -facing : facing;
    os::Printer::logf(ELL_INFORMATION, "%f\n", m_angle);
    core::quaternion turn;
    turn.fromAngleAxis(m_angle, axis);
    core::matrix4 rotation;
    turn.getMatrix(rotation);
    // Turning the two edge steps instead of the corners keeps the centre m fixed.
    const core::vector3df ax = rotation.transformDirection(hx);
    const core::vector3df ay = rotation.transformDirection(hy);
    m_vertices[0].position = m + ax - ay;
    m_vertices[1].position = m + ax + ay;
    m_vertices[2].position = m - ax - ay;
    m_vertices[3].position = m - ax + ay;

    if (data == 0) return;
    // Remembered so that it can be put back after the draw; otherwise whatever is drawn next would
    // inherit the Always test.
    const video::E_COMPARE_FUNC depth = driver->getDepthFunc();
    // The corners are already in world space, so the world transformation must be the identity.
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, core::matrix4());
    driver->setMaterial(m_material, m_material ? m_material->getTechnique() : std::uint8_t{255}, nullptr);
    driver->setDepthFunc(video::E_COMPARE_FUNC::Always);
    // Four corners as a strip make two triangles, 0-1-2 and 1-2-3, sharing the edge between
    // corners 1 and 2.
    driver->draw(*m_streams, video::CPrimitiveStream::unindexed(video::E_PRIMITIVE_TYPE::TriangleStrip, 0, 4));
    driver->setDepthFunc(depth);
}

// The names written here must stay the same as those deserializeAttributes reads.
void CCoronasSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    if (!out) return;
    out->addFloat("Width", m_size.width);
    out->addFloat("Height", m_size.height);
    const std::uint8_t* color = m_vertices[0].color;
    out->addColor("VColor", video::SColor(color[0], color[1], color[2], color[3]));
}

void CCoronasSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    if (!in) return;
    const video::SColor color = in->getColor("VColor");
    m_vertices[0].color[0] = color.r;
    m_vertices[0].color[1] = color.g;
    m_vertices[0].color[2] = color.b;
    m_vertices[0].color[3] = color.a;
    // Going through setSize applies its rule for zeros: a stored width of 0 and height of 3 become
    // 1 and 3.
    setSize({in->getFloat("Width"), in->getFloat("Height")});
}

}  // namespace kelvor::collada

/*
 * Shows an animated mesh inside a bordered GUI rectangle. Each draw paints the border, narrows the
 * render target's viewport to the inside, picks a frame from the clock and draws its buffers. The
 * previous viewport is then put back before the base class draws. View and projection are not set
 * here, so the mesh appears under whatever the driver currently holds.
 */
#include "kelvor/gui/widgets/CGUIMeshViewer.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/scene/mesh/IAnimatedMesh.h"
#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

namespace kelvor::gui {

namespace {

// 20 ms a frame plays 50 frames a second.
constexpr std::uint32_t MillisecondsPerFrame = 20;
/// What the driver takes for "no material technique".
constexpr std::uint8_t NoTechnique = 255;

}  // namespace

CGUIMeshViewer::CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                               const core::recti& rectangle)
    : IGUIMeshViewer(environment, parent, id, rectangle) {}

CGUIMeshViewer::~CGUIMeshViewer() = default;

void CGUIMeshViewer::setMesh(scene::IAnimatedMesh* mesh) {
    m_mesh = mesh;
}

void CGUIMeshViewer::setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) {
    m_material = material;
}

// Loops without end: at 1050 ms with 30 frames, 1050 / 20 = 52 and 52 % 30 = 22. An empty mesh
// gives 0 rather than a modulo by zero. The time is the timer's own, so a newly set mesh need not
// begin at frame 0.
std::int32_t CGUIMeshViewer::frameAt(std::uint32_t timeMs, std::uint32_t frameCount) {
    return frameCount == 0 ? 0 : static_cast<std::int32_t>((timeMs / MillisecondsPerFrame) % frameCount);
}

void CGUIMeshViewer::draw() {
    if (!m_visible) return;
    const core::recti& a = m_absoluteRect;
    // One pixel in on each side keeps the mesh off the border: 10,10,110,60 becomes 11,11,109,59.
    core::recti viewport{a.x0 + 1, a.y0 + 1, a.x1 - 1, a.y1 - 1};
    viewport.clipAgainst(m_absoluteClippingRect);
    if (IGUISkin* skin = m_environment->getSkin()) {
        const core::recti* clip = &m_absoluteClippingRect;
        // Dark top and left edges with light right and bottom ones make the area look sunken. The
        // light strips come last and so own the corners they share with the dark ones.
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_SHADOW), {a.x0, a.y0, a.x1, a.y0 + 1}, clip);
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_SHADOW), {a.x0, a.y0, a.x0 + 1, a.y1}, clip);
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT), {a.x1 - 1, a.y0, a.x1, a.y1}, clip);
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT), {a.x0, a.y1 - 1, a.x1, a.y1}, clip);
    }
    video::IVideoDriver* driver = m_environment->getVideoDriver();
    video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
    if (m_mesh && target) {
        // Saved because the target is shared: without the restore below, later drawing would stay
        // confined to this viewport.
        const core::recti saved = target->getViewport();
        target->setViewport(viewport);
        // Resets the world transform, so one left by earlier drawing does not move the mesh.
        driver->setTransform(video::E_TRANSFORMATION_STATE::World, core::matrix4());
        driver->setMaterial(m_material, m_material ? m_material->getTechnique() : NoTechnique, nullptr);
        const boost::intrusive_ptr<scene::IMesh> mesh = m_mesh->getMesh(
            frameAt(m_environment->getTimer()->getTime(), m_mesh->getFrameCount()), scene::IAnimatedMesh::FullDetail);
        // The frame may be null; the viewport is restored in that case too.
        if (mesh)
            for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i)
                driver->drawMeshBuffer(mesh->getMeshBuffer(i));
        target->setViewport(saved);
    }
    IGUIElement::draw();
}

}  // namespace kelvor::gui

/*
 * Shows a text at a fixed size in pixels over a point of the scene: the node registers for the
 * transparent pass, and render projects its position through the active camera and hands the text
 * to the font.
 */
#include "kelvor/gui/scene/CTextSceneNode.h"

#include "kelvor/gui/IGUIFont.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"

namespace kelvor::gui {

CTextSceneNode::CTextSceneNode(std::int32_t id, IGUIFont* font, scene::ISceneCollisionManager* collisions,
                               const core::vector3df& position, const wchar_t* text, video::SColor colour)
    : ITextSceneNode(id, position),
      m_text(text ? text : L""),
      m_colour(colour),
      m_font(font),
      m_collisions(collisions) {
    // The box is a fixed cube that says nothing of the text's extent on the screen, so culling by
    // it could drop visible text.
    setAutomaticCulling(scene::E_CULLING_TYPE::Off);
}

CTextSceneNode::~CTextSceneNode() = default;

bool CTextSceneNode::onRegisterSceneNode() {
    if (scene::CSceneManager* manager = getSceneManager())
        manager->registerNodeForRendering(this, scene::E_SCENE_NODE_RENDER_PASS::Transparent);
    return true;
}

void CTextSceneNode::render(scene::RenderData) {
    if (!m_font || !m_collisions || !getSceneManager()) return;
    const core::position2di at =
        m_collisions->getScreenCoordinatesFrom3DPosition(getAbsolutePosition(), getSceneManager()->getActiveCamera());
    // Centring both ways in a rectangle of one pixel puts the middle of the text on the point;
    // without a clip the text may reach beyond it.
    m_font->draw(m_text.c_str(), core::recti(at.x, at.y, at.x + 1, at.y + 1), m_colour, true, true, nullptr);
}

boost::intrusive_ptr<scene::ISceneNode> makeStockTextNode(scene::CSceneManager& manager) {
    constexpr std::uint8_t StockAlpha = 100;
    return makeRef<CTextSceneNode>(-1, nullptr, manager.getSceneCollisionManager(), core::vector3df(0, 0, 0),
                                   L"example", video::SColor(255, 255, 255, StockAlpha));
}

}  // namespace kelvor::gui

#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/scene/ISceneNode.h"

#include <string>

namespace kelvor::scene {
class ISceneCollisionManager;
}

namespace kelvor::gui {

class IGUIFont;

/// Something that shows a text in a colour.
class IText {
public:
    virtual ~IText() = default;
    virtual void setText(const wchar_t* text) = 0;
    virtual void setTextColor(video::SColor colour) = 0;
};

class ITextSceneNode : public IText, public scene::ISceneNode {
public:
    ITextSceneNode(std::int32_t id, const core::vector3df& position) : scene::ISceneNode(id, position) {}
};

/// Draws a text with a GUI font, centred on the point of the screen where the node is.
class CTextSceneNode final : public ITextSceneNode {
public:
    /// Without a font or a collision manager the node draws nothing. The font is held, the collision manager not.
    CTextSceneNode(std::int32_t id, IGUIFont* font, scene::ISceneCollisionManager* collisions,
                   const core::vector3df& position, const wchar_t* text, video::SColor colour);
    ~CTextSceneNode() override;

    void setText(const wchar_t* text) override { m_text = text ? text : L""; }
    void setTextColor(video::SColor colour) override { m_colour = colour; }
    const std::wstring& getText() const { return m_text; }

    bool onRegisterSceneNode() override;
    void render(scene::RenderData data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    scene::E_SCENE_NODE_TYPE getType() const override { return scene::E_SCENE_NODE_TYPE::Text; }

private:
    std::wstring m_text;
    video::SColor m_colour;
    boost::intrusive_ptr<IGUIFont> m_font;
    scene::ISceneCollisionManager* m_collisions;
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
};

/// What the scene's node factory makes for "text": no font, white at alpha 100, "example".
boost::intrusive_ptr<scene::ISceneNode> makeStockTextNode(scene::CSceneManager& manager);

}  // namespace kelvor::gui

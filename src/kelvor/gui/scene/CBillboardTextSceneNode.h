#pragma once

#include "kelvor/gui/scene/CTextSceneNode.h"
#include "kelvor/scene/stock/CBillboardSceneNode.h"

namespace kelvor::scene {
class CMesh;
}
namespace kelvor::video {
class CMaterialRendererManager;
}

namespace kelvor::gui {

/// A text meant to be shown as camera-facing glyph quads of a bitmap font. It only prepares one empty mesh buffer for
/// each texture of the font, with a blended material of that texture, and is never drawn: it does not register for
/// rendering, and its text and colours are not used. Nothing makes it but a program of its own.
class CBillboardTextSceneNode final : public ITextSceneNode, public scene::IBillboard {
public:
    /// A font other than a bitmap font is logged and leaves the node without a mesh.
    CBillboardTextSceneNode(video::CMaterialRendererManager* renderers, std::int32_t id, IGUIFont* font,
                            const wchar_t* text, const core::vector3df& position, const core::dimension2d<float>& size,
                            video::SColor top, video::SColor bottom);
    ~CBillboardTextSceneNode() override;

    void setText(const wchar_t*) override {}
    void setTextColor(video::SColor colour) override { m_textColour = colour; }

    /// A width or height of 0 becomes 1; the box stays as it is.
    void setSize(const core::dimension2d<float>& size) override;
    const core::dimension2d<float>& getSize() const override { return m_size; }
    void setColor(video::SColor) override {}
    void setColor(video::SColor, video::SColor) override {}
    void getColor(video::SColor& top, video::SColor& bottom) const override;

    /// Registers nothing.
    bool onRegisterSceneNode() override { return true; }
    /// User data n above 0 draws mesh buffer n - 1.
    void render(scene::RenderData data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override;
    scene::E_SCENE_NODE_TYPE getType() const override { return scene::E_SCENE_NODE_TYPE::Text; }

    /// Null when the font was not a bitmap font.
    const boost::intrusive_ptr<scene::CMesh>& getMesh() const { return m_mesh; }

private:
    boost::intrusive_ptr<IGUIFont> m_font;
    core::dimension2d<float> m_size;
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
    video::SColor m_top;
    video::SColor m_bottom;
    video::SColor m_textColour;
    boost::intrusive_ptr<scene::CMesh> m_mesh;
};

}  // namespace kelvor::gui

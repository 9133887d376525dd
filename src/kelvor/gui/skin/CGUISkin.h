/*
 * Declares the skin through which widgets paint themselves: they ask it for colours, sizes, fonts
 * and icons, then hand it rectangles to draw as panes, tabs, bars or icons. The settings sit in
 * tables with one slot per enumerator, and the draw calls and the private helpers take a clip
 * pointer along with the rectangle. A widget such as the check box fetches a colour with getColor
 * and passes it back into a draw call, so a changed entry shows at the next draw.
 */
#pragma once

#include "kelvor/gui/IGUISkin.h"

#include <array>
#include <boost/intrusive_ptr.hpp>
#include <string>

namespace kelvor::video {
class IVideoDriver;
}

namespace kelvor::gui {

/// The one skin: flat or shaded panes in the colours of its type. Holds its fonts and sprite bank; the driver is not
/// held and may be null, in which case nothing is drawn.
class CGUISkin final : public IGUISkin {
public:
    CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver);

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    video::SColor getColor(EGUI_DEFAULT_COLOR color) const override;
    void setColor(EGUI_DEFAULT_COLOR which, video::SColor color) override;
    std::int32_t getSize(EGUI_DEFAULT_SIZE size) const override;
    const wchar_t* getDefaultText(EGUI_DEFAULT_TEXT text) const override;
    void setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* text) override;
    void setSize(EGUI_DEFAULT_SIZE which, std::int32_t size) override;
    // Default arguments follow the static type of the pointer, not the object, so the default here
    // has to agree with the one a caller sees through IGUISkin.
    IGUIFont* getFont(EGUI_DEFAULT_FONT which = EGDF_DEFAULT) const override;
    void setFont(IGUIFont* font, EGUI_DEFAULT_FONT which = EGDF_DEFAULT) override;
    IGUISpriteBank* getSpriteBank() const override;
    void setSpriteBank(IGUISpriteBank* bank) override;
    std::uint32_t getIcon(EGUI_DEFAULT_ICON icon) const override;
    void setIcon(EGUI_DEFAULT_ICON icon, std::uint32_t index) override;

    void draw3DButtonPaneStandard(IGUIElement* element, const core::recti& rect, const core::recti* clip) override;
    void draw3DButtonPanePressed(IGUIElement* element, const core::recti& rect, const core::recti* clip) override;
    // The check box passes flat as false for its square; the menu bar passes true for its lit
    // entry.
    void draw3DSunkenPane(IGUIElement* element, video::SColor background, bool flat, bool fillBackground,
                          const core::recti& rect, const core::recti* clip) override;
    core::recti draw3DWindowBackground(IGUIElement* element, bool drawTitleBar, video::SColor titleBarColor,
                                       const core::recti& rect, const core::recti* clip) override;
    // CGUIContextMenu passes a null clip here, as an open menu may reach beyond its parent. The
    // menu bar gives draw3DToolBar its clipping rectangle instead.
    void draw3DMenuPane(IGUIElement* element, const core::recti& rect, const core::recti* clip) override;
    void draw3DToolBar(IGUIElement* element, const core::recti& rect, const core::recti* clip) override;
    void draw3DTabButton(IGUIElement* element, bool active, const core::recti& rect, const core::recti* clip,
                         EGUI_ALIGNMENT alignment) override;
    void draw3DTabBody(IGUIElement* element, bool border, bool background, const core::recti& rect,
                       const core::recti* clip, std::int32_t tabHeight, EGUI_ALIGNMENT alignment) override;
    // Both times come from the caller's timer, so the skin needs no clock: the check box passes
    // its press time as the start and the current time as the end.
    void drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon, const core::position2di& position,
                  std::uint32_t startTime, std::uint32_t currentTime, bool loop, const core::recti* clip) override;
    void draw2DRectangle(IGUIElement* element, const video::SColor& color, const core::recti& rect,
                         const core::recti* clip) override;
    EGUI_SKIN_TYPE getType() const override { return m_type; }

private:
    void fill(const core::recti& rect, video::SColor color, const core::recti* clip) const;
    void shade(const core::recti& rect, video::SColor upperLeft, video::SColor lowerLeft, video::SColor upperRight,
               video::SColor lowerRight, const core::recti* clip) const;
    void frame(const core::recti& rect, const core::recti* clip) const;
    void buttonFace(const core::recti& face, const core::recti* clip) const;
    // The index is not checked, so which must be below EGDC_COUNT.
    video::SColor color(EGUI_DEFAULT_COLOR which) const { return m_colors[which]; }

    std::array<video::SColor, EGDC_COUNT> m_colors;
    std::array<std::int32_t, EGDS_COUNT> m_sizes;
    std::array<std::uint32_t, EGDI_COUNT> m_icons;
    // Each slot holds a reference, so a font stays alive while the skin uses it; an empty slot is
    // a null pointer.
    std::array<boost::intrusive_ptr<IGUIFont>, EGDF_COUNT> m_fonts;
    boost::intrusive_ptr<IGUISpriteBank> m_spriteBank;
    std::array<std::wstring, EGDT_COUNT> m_texts;
    // A plain pointer that keeps nothing alive: a driver that is not null must outlive the skin's
    // last draw.
    video::IVideoDriver* m_driver;
    bool m_useGradient;
    EGUI_SKIN_TYPE m_type;
};

}  // namespace kelvor::gui

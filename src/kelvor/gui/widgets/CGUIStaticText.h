/*
 * Declares a text label that stores its look as flags, colours and alignments next to the caption
 * it draws. The switches for background, border and override colour only flip a flag inline. The
 * setters for text, font, colours, alignment and wrapping are out of line. The broken lines are
 * kept in m_wrappedLines between calls instead of being returned by breakText().
 */
#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/gui/IGUIWidgets.h"

#include <vector>

namespace kelvor::gui {

class IGUIFont;

/// A label: the caption in the skin's or its own font, aligned in the rectangle, optionally on a background, inside
/// a flat border and broken into lines that fit the width. It takes no input of its own.
class CGUIStaticText final : public IGUIStaticText {
public:
    CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                   const core::recti& rectangle, bool background = false);

    void updateAbsolutePosition() override;
    void draw() override;
    void setText(const wchar_t* text) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    void setOverrideFont(IGUIFont* font) override;
    // Null while the label has no font of its own. The pointer is borrowed: the label keeps its
    // own reference.
    IGUIFont* getOverrideFont() const override { return m_overrideFont.get(); }
    void setOverrideColor(video::SColor color) override;
    // Gives the stored colour even while the override is off, so ask isOverrideColorEnabled() as
    // well.
    video::SColor getOverrideColor() const override { return m_overrideColor; }
    // Leaves the stored colour alone, so switching off and on again brings the same colour back.
    void enableOverrideColor(bool enable) override { m_overrideColorEnabled = enable; }
    bool isOverrideColorEnabled() const override { return m_overrideColorEnabled; }
    void setBackgroundColor(video::SColor color) override;
    video::SColor getBackgroundColor() const { return m_backgroundColor; }
    void setDrawBackground(bool draw) override { m_background = draw; }
    bool isDrawBackgroundEnabled() const { return m_background; }
    void setDrawBorder(bool draw) override { m_border = draw; }
    bool isDrawBorderEnabled() const { return m_border; }
    void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;
    EGUI_ALIGNMENT getHorizontalTextAlignment() const { return m_hAlign; }
    EGUI_ALIGNMENT getVerticalTextAlignment() const { return m_vAlign; }
    void setWordWrap(bool enable) override;
    bool isWordWrapEnabled() const override { return m_wordWrap; }
    /// 0 without a skin or a font.
    std::int32_t getTextHeight() const override;
    std::int32_t getTextWidth() const override;
    // Refers to the member itself, so the lines a caller sees change with the label. Copy them to
    // keep them.
    const std::vector<std::wstring>& getWrappedLines() const { return m_wrappedLines; }

private:
    IGUIFont* activeFont() const;
    std::int32_t lineHeight(const IGUIFont& font) const;
    void breakText();

    std::vector<std::wstring> m_wrappedLines;
    bool m_border;
    EGUI_ALIGNMENT m_hAlign = EGUIA_UPPERLEFT;
    EGUI_ALIGNMENT m_vAlign = EGUIA_UPPERLEFT;
    bool m_overrideColorEnabled = false;
    bool m_wordWrap = false;
    bool m_background;
    video::SColor m_overrideColor{255, 255, 255, 101};
    video::SColor m_backgroundColor{210, 210, 210, 101};
    boost::intrusive_ptr<IGUIFont> m_overrideFont;
    // A plain pointer without a reference, unlike m_overrideFont: it does not keep the font alive.
    const IGUIFont* m_wrapFont = nullptr;
};

}  // namespace kelvor::gui

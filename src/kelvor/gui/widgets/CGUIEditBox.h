#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/gui/IGUIWidgets.h"

#include <vector>

namespace kelvor {
class IOSOperator;
}

namespace kelvor::gui {

class IGUIFont;

/// A text field of one or many lines: a blinking cursor, selection by mouse and shift keys, a length limit, word
/// wrapping, scrolling that keeps the cursor in sight, a password mode and the clipboard through the OS operator.
/// Return in a one-line field reaches the parent as EGEK_EDIT_BOX_ENTER.
class CGUIEditBox final : public IGUIEditBox {
public:
    /// The cursor shows for the first half of each period.
    static constexpr std::uint32_t BlinkPeriod = 700;

    CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                const core::recti& rectangle);
    ~CGUIEditBox() override;

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void setText(const wchar_t* text) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    void setOverrideFont(IGUIFont* font) override;
    void setOverrideColor(video::SColor color) override;
    void enableOverrideColor(bool enable) override { m_overrideColorEnabled = enable; }
    void setDrawBorder(bool border) override { m_border = border; }
    void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;
    void setWordWrap(bool enable) override;
    bool isWordWrapEnabled() const override { return m_wordWrap; }
    /// Breaks the text again at once, so that the next key finds its lines.
    void setMultiLine(bool enable) override;
    bool isMultiLineEnabled() const override { return m_multiLine; }
    void setAutoScroll(bool enable) override { m_autoScroll = enable; }
    bool isAutoScrollEnabled() const override { return m_autoScroll; }
    void setPasswordBox(bool passwordBox, wchar_t passwordChar = L'*') override;
    bool isPasswordBox() const override { return m_passwordBox; }
    core::dimension2di getTextDimension() override;
    /// 0 is no limit. A longer text is cut; the cursor stays.
    void setMax(std::uint32_t max) override;
    std::uint32_t getMax() const override { return m_maxChars; }

    std::int32_t getCursorPos() const { return m_cursorPos; }
    /// Anchor and end; equal when nothing is selected.
    std::int32_t getSelectionAnchor() const { return m_selectionAnchor; }
    std::int32_t getSelectionEnd() const { return m_selectionEnd; }
    const std::vector<std::wstring>& getDisplayLines() const { return m_displayLines; }
    /// Whether a frame drawn now shows the cursor.
    bool isCursorShown() const;

private:
    IGUIFont* activeFont() const;
    bool multiLineLayout() const { return m_wordWrap || m_multiLine; }
    void breakText();
    void setTextRect(std::int32_t line);
    std::int32_t getLineFromPos(std::int32_t pos) const;
    std::int32_t getCursorPos(std::int32_t x, std::int32_t y);
    void calculateScrollPos();
    void inputChar(wchar_t c);
    bool processKey(const SEvent& event);
    bool processMouse(const SEvent& event);
    void clearSelection() { m_selectionAnchor = m_selectionEnd = 0; }
    bool hasSelection() const { return m_selectionAnchor != m_selectionEnd; }
    std::int32_t textLength() const { return static_cast<std::int32_t>(m_text.size()); }
    /// The cursor as the editing operations see it: never past the end of the text.
    std::int32_t cursor() const;
    void restartBlink();

    bool m_mouseSelecting = false;
    bool m_border;
    bool m_overrideColorEnabled = false;
    std::int32_t m_selectionAnchor = 0;
    std::int32_t m_selectionEnd = 0;
    video::SColor m_overrideColor{255, 255, 255, 101};
    boost::intrusive_ptr<IGUIFont> m_overrideFont;
    const IGUIFont* m_wrapFont = nullptr;
    boost::intrusive_ptr<IOSOperator> m_osOperator;
    std::uint32_t m_blinkPhaseStart = 0;
    std::int32_t m_cursorPos = 0;
    std::int32_t m_horizontalScroll = 0;
    std::int32_t m_verticalScroll = 0;
    std::uint32_t m_maxChars = 0;
    bool m_wordWrap = false;
    bool m_multiLine = false;
    bool m_autoScroll = true;
    bool m_passwordBox = false;
    wchar_t m_passwordChar = L'*';
    EGUI_ALIGNMENT m_hAlign = EGUIA_UPPERLEFT;
    EGUI_ALIGNMENT m_vAlign = EGUIA_CENTER;
    std::vector<std::wstring> m_displayLines;
    std::vector<std::int32_t> m_lineStarts;
    core::recti m_lineRect{0, 0, 1, 1};
    core::recti m_textArea;
};

}  // namespace kelvor::gui

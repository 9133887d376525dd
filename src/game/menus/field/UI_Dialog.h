#pragma once

#include "game/menus/IMenuBase.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The conversation box of the field and of cut scenes (screen 5): a speaker name and a text, split into pages of two
/// lines that fit the box and typed out a character at a time, with the colour markup shown as HTML. It also shows a
/// popup box of two texts. It reports a turned page (event 3), the end of a conversation (2), a closed popup (7) and
/// a skip (9).
class UI_Dialog final : public IMenuBase {
public:
    /// Lines are broken before they grow wider than this, in movie units.
    static constexpr int kLineWidth = 410;

    using IMenuBase::IMenuBase;

    /// Starts a conversation text on its first page; an empty text does nothing.
    void initPage(const char* text);
    /// An empty name hides the name box.
    void setCharName(const char* name);
    void setShow(bool show);
    void setDialogMode(int mode);
    void setPopupBox(const char* first, const char* second);
    /// The fixed labels of the box.
    void setStr();
    /// One line of the box, 0 or 1, as HTML.
    void setText(int line, const char* text);
    void cleanText();
    void setShowSkipManual(int value, bool flag);

    /// Command 0: shows the whole page while it is typing, else turns it, ending the conversation after the last.
    void gotoNextPage();
    void EndDialog();
    void NextButtonReleased();

    /// The colour markup turned into the HTML that the box shows.
    static std::string convertHtmlText2(const char* text);
    /// The width of a text in movie units, measured in the movie's hidden text field "_root.widthTool".
    int getStrWidth(std::string_view text);
    /// The characters that a line holds in the current language.
    static int getMaxLineWidth();
    /// Prints every page's lines, when the flag is false.
    void dbgFunction(bool flag) const;

    void Update(std::uint32_t milliseconds, bool catchUp) override;
    void OnEvent(Event&) override {}
    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { clearPopupFlag(); }

    /// 1 while the popup box shows; the menu manager clears it when the screen closes.
    std::uint8_t getPopupFlag() const { return m_popup; }
    void clearPopupFlag() { m_popup = 0; }
    std::int32_t getDialogMode() const { return m_dialogMode; }
    /// What setShow last gave for dialog mode 0 or 1; false for other modes.
    bool isShown(int mode) const { return (mode == 0 || mode == 1) && m_shown[mode] != 0; }

    // What the box holds, for the game and the tests.
    struct Page {
        std::string lines[2];
    };
    const std::vector<Page>& pages() const { return m_pages; }
    std::int32_t getPageCount() const { return static_cast<std::int32_t>(m_pages.size()); }
    std::int32_t getCurrentPage() const { return m_currentPage; }
    bool isTyping() const { return m_typing != 0; }
    /// 1 or 2: the line being typed.
    std::int32_t getTypingLine() const { return m_typingLine; }
    std::int32_t getTypedLength() const { return m_typedLength; }
    std::int32_t getWidthMeasurements() const { return m_measurements; }

private:
    void startTyping();
    void advanceTyping();
    void freePages();
    bool hasPages() const { return !m_pages.empty(); }

    std::uint8_t m_popup = 0;
    std::int32_t m_dialogMode = 0;
    std::uint8_t m_shown[2] = {};
    std::vector<Page> m_pages;
    std::int32_t m_currentPage = 0;
    std::int32_t m_lineCounter = 0;
    std::int32_t m_typingLine = 1;
    std::int32_t m_pageLines = 0;
    std::int32_t m_typedLength = 0;
    std::uint8_t m_typing = 0;
    std::int32_t m_measurements = 0;
};

/// A text overlay of the hidden debug mode (screen 6).
class DebugDialog final : public IMenuBase {
public:
    using IMenuBase::IMenuBase;

    /// Shows a text in one of the overlay's slots at a place.
    void drawDebug(int slot, const char* text, int x, int y, bool show);

    void Update(std::uint32_t milliseconds, bool catchUp) override { MenuQZ::Update(milliseconds, catchUp); }
    void OnEvent(Event&) override {}
    void OnFSCommand(const char*, const char*) override {}
};

/*
 * Runs the conversation box: it cuts a text into pages of two lines, types them out and turns them
 * on the player's command. initPage builds the pages and starts the typing, and Update moves it on
 * by one step a call and sends the lines to the movie. gotoNextPage first cuts the typing short
 * and, when pressed again, turns the page; after the last one EndDialog frees the pages and posts
 * the end of the talk. The current page, the typing line and the typed length are shared by these
 * methods. Popups, names and the debug overlay are sent to their movies directly.
 */
#include "game/menus/field/UI_Dialog.h"
#include "game/data/TextNumbers.h"

#include "game/data/CTextManager.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/field/DialogText.h"
#include "platform/Numbers.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"

#include <cstdio>

namespace {

using screen_calls::enable;

constexpr char kRoot[] = "_root";
constexpr char kWidthTool[] = "_root.widthTool";
constexpr int kJapanese = 5;

enum Command : int { NextPage = 0, PopupClosed = 1, Skip = 2 };

}  // namespace

// The conversation box.

void UI_Dialog::initPage(const char* text) {
    // A null or empty text changes nothing: a conversation that is under way goes on.
    if (!text || !*text) return;
    setStr();
    if (hasPages()) {
        cleanText();
        freePages();
    }
    m_currentPage = 0;
    m_lineCounter = 0;
    m_typedLength = 0;
    cleanText();

    const bool everyCharacterDivides = GameOption::GetInstance()->getLanguage() == kJapanese;
    // The widths are measured in the movie's own text field, so the menu has to be enabled by
    // then; setStr above does that.
    const auto lines = dialog::splitLines(
        text, [this](std::string_view part) { return getStrWidth(part); }, everyCharacterDivides);
    for (const dialog::Page& page : dialog::paginate(lines)) m_pages.push_back({{page.first, page.second}});
    // Counts lines, not pages: five lines may fill three pages.
    m_lineCounter = static_cast<std::int32_t>(lines.size());
    startTyping();
}

// Line numbers count from 1 here, while the page's array and setText count from 0. Only lines with
// text are counted, so a page with a free second line stops after its first.
void UI_Dialog::startTyping() {
    m_typingLine = 1;
    m_typedLength = 0;
    m_pageLines = 0;
    if (m_currentPage < getPageCount())
        for (const std::string& line : m_pages[static_cast<std::size_t>(m_currentPage)].lines)
            if (!line.empty()) ++m_pageLines;
    m_typing = 1;
}

// Each call does one thing: show one more character, go on to the second line, or stop. A page
// with "Hi" and "Yo" takes six calls: two characters, the change of line, two characters, the
// stop. The current page must exist, which Update checks beforehand.
void UI_Dialog::advanceTyping() {
    const Page& page = m_pages[static_cast<std::size_t>(m_currentPage)];
    const std::string& line = page.lines[m_typingLine - 1];
    if (static_cast<std::size_t>(m_typedLength) < line.size()) {
        // Whole characters only, so that the box never shows half of one.
        m_typedLength =
            static_cast<std::int32_t>(dialog::nextTypedLength(line, static_cast<std::size_t>(m_typedLength)));
    } else if (m_typingLine < m_pageLines) {
        m_typingLine = 2;
        m_typedLength = 0;
    } else {
        m_typing = 0;
    }
}

void UI_Dialog::freePages() {
    m_pages.clear();
}

void UI_Dialog::setCharName(const char* name) {
    enable(MENU_DIALOG, true);
    // No name hides the name box instead of showing an empty one.
    if (!name || !*name) {
        const qbswf::as_value hidden[] = {false};
        InvokeASCallback(kRoot, "showNameDialog", hidden, 1);
        return;
    }
    const std::string html = convertHtmlText2(name);
    const qbswf::as_value value[] = {html.c_str()};
    InvokeASCallback(kRoot, "setNameText", value, 1);
}

void UI_Dialog::setShow(bool show) {
    // Only modes 0 and 1 have a flag, and the test keeps other modes from being used as an index.
    // The flag belongs to the mode set last, so setDialogMode has to come before setShow.
    if (m_dialogMode == 0 || m_dialogMode == 1) m_shown[m_dialogMode] = show ? 1 : 0;
    if (show) enable(MENU_DIALOG, true);
    const qbswf::as_value value[] = {show};
    InvokeASCallback(kRoot, "showDialog", value, 1);
}

void UI_Dialog::setDialogMode(int mode) {
    enable(MENU_DIALOG, true);
    m_dialogMode = mode;
    const qbswf::as_value value[] = {mode};
    InvokeASCallback(kRoot, "setDialogMode", value, 1);
}

void UI_Dialog::setPopupBox(const char* first, const char* second) {
    enable(MENU_DIALOG, true);
    setStr();
    // Stays set until the movie sends the PopupClosed command.
    m_popup = 1;
    const std::string firstHtml = convertHtmlText2(first);
    const std::string secondHtml = convertHtmlText2(second);
    const qbswf::as_value values[] = {firstHtml.c_str(), secondHtml.c_str()};
    InvokeASCallback(kRoot, "setPopupText", values, 2);
}

void UI_Dialog::setStr() {
    enable(MENU_DIALOG, true);
    const CTextManager& texts = *CTextManager::GetInstance();
    const qbswf::as_value labels[] = {texts.GetStr(text_ids::kSkip), texts.GetStr(text_ids::kNext)};
    InvokeASCallback(kRoot, "setStr", labels, 2);
}

void UI_Dialog::setText(int line, const char* text) {
    const std::string html = convertHtmlText2(text);
    const qbswf::as_value values[] = {line, html.c_str()};
    InvokeASCallback(kRoot, "setTextMultiLine", values, 2);
}

void UI_Dialog::cleanText() {
    for (int line = 0; line < 2; ++line) {
        const qbswf::as_value value[] = {line};
        InvokeASCallback(kRoot, "cleanText", value, 1);
    }
}

void UI_Dialog::setShowSkipManual(int value, bool flag) {
    setStr();
    const qbswf::as_value values[] = {value, flag};
    InvokeASCallback(kRoot, "setShowSkipManual", values, 2);
}

// The first press on a page that is still being typed only completes it; the next one turns it.
// Every turn posts DialogNextReleased, the last one too, just before TalkEnded.
void UI_Dialog::gotoNextPage() {
    if (m_currentPage >= getPageCount()) return;
    if (m_typing) {
        // The next update shows the whole page.
        m_typing = 0;
        return;
    }
    ++m_currentPage;
    cleanText();
    NextButtonReleased();
    if (m_currentPage >= getPageCount())
        EndDialog();
    else
        startTyping();
}

void UI_Dialog::EndDialog() {
    // The pages go before the event is posted, so a text begun in answer to it cannot be thrown
    // away here.
    freePages();
    m_menuEvent = {MenuEventId::TalkEnded, 0, 0};
    postMenuEvent();
    const qbswf::as_value hidden[] = {false};
    InvokeASCallback(kRoot, "setShowSkip", hidden, 1);
}

void UI_Dialog::NextButtonReleased() {
    m_menuEvent = {MenuEventId::DialogNextReleased, 0, 0};
    postMenuEvent();
}

std::string UI_Dialog::convertHtmlText2(const char* text) {
    return text ? dialog::convertHtmlText2(text) : std::string();
}

// Writes the text into a helper field of the movie, reads the width back and empties the field
// again. Without that field each text measures 0, so splitLines breaks only at "\n" and "|".
int UI_Dialog::getStrWidth(std::string_view text) {
    qbswf::character* tool = Find(kWidthTool);
    if (!tool) return 0;
    SetText(tool, std::string(text).c_str(), false);
    qbswf::as_value width;
    tool->get_member(qbswf::qb_string("textWidth"), &width);
    ++m_measurements;
    SetText(tool, "", false);
    return platform::toInt(width.to_number());
}

// Small limits chosen by language number; initPage does not use them, as splitLines breaks at
// kMaxLineWidth.
int UI_Dialog::getMaxLineWidth() {
    switch (GameOption::GetInstance()->getLanguage()) {
    case 5:
    case 6: return 40;
    case 7: return 31;
    default: return 60;
    }
}

// Prints the pages when the flag is false and does nothing when it is true.
void UI_Dialog::dbgFunction(bool flag) const {
    if (flag) return;
    for (const Page& page : m_pages)
        for (const std::string& line : page.lines) {
            if (line.empty())
                std::printf(" dbg_0: (no line)\n");
            else
                std::printf(" dbg_0:%s\n", line.c_str());
        }
}

void UI_Dialog::Update(std::uint32_t milliseconds, bool catchUp) {
    MenuQZ::Update(milliseconds, catchUp);
    if (!hasPages() || m_currentPage >= getPageCount()) return;
    if (m_typing) {
        // One step per update, whatever time has passed, so the typing speed follows the rate of
        // updates.
        advanceTyping();
        const Page& page = m_pages[static_cast<std::size_t>(m_currentPage)];
        // Runs only while the second line is typed, and then sends the finished first line whole.
        for (int line = 0; line + 1 < m_typingLine; ++line) setText(line, page.lines[line].c_str());
        const std::string& typing = page.lines[m_typingLine - 1];
        // The cut text is converted anew each time, so an open colour span is closed even halfway:
        // "::H" is shown as a coloured H.
        setText(m_typingLine - 1, typing.substr(0, static_cast<std::size_t>(m_typedLength)).c_str());
        return;
    }
    const Page& page = m_pages[static_cast<std::size_t>(m_currentPage)];
    // A finished page is sent again on every update; this is also what completes a page whose
    // typing was cut short.
    for (int line = 0; line < 2; ++line)
        if (!page.lines[line].empty()) setText(line, page.lines[line].c_str());
}

void UI_Dialog::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    switch (commandNumber(command)) {
    case NextPage: gotoNextPage(); break;
    case PopupClosed:
        m_popup = 0;
        m_menuEvent = {MenuEventId::PopupClosed, 0, 0};
        postMenuEvent();
        break;
    case Skip:
        // In other modes the skip command is taken without an event.
        if (m_dialogMode == 0 || m_dialogMode == 1) {
            m_menuEvent = {MenuEventId::SkipCutScene, 0, 0};
            postMenuEvent();
        }
        break;
    default: reportUnhandled(command, arguments); break;
    }
}

// The debug overlay.

void DebugDialog::drawDebug(int slot, const char* text, int x, int y, bool show) {
    // Hiding a slot does not enable the overlay, but the call still goes out with show as false.
    if (show) enable(MENU_DIALOG_DEBUG, true);
    const qbswf::as_value values[] = {slot, text ? text : "", x, y, show};
    InvokeASCallback(kRoot, "setText", values, 5);
}

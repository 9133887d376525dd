/*
 * Implements a text box for one or many lines, with selection, clipboard, masking and scrolling.
 * m_text holds the content; breakText() derives from it m_displayLines, the strings shown, and
 * m_lineStarts, where each begins in m_text, so caret and selection are kept as offsets into
 * m_text. setTextRect() leaves one line's rectangle in m_lineRect, which the hit test, the
 * scrolling and draw() read right after calling it. onEvent() routes keys to processKey() and
 * pointer events to processMouse(), which move the caret and then call calculateScrollPos(). An
 * edit has to run breakText() before that, because finding the caret's line needs current line
 * starts.
 */
#include "kelvor/gui/widgets/CGUIEditBox.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/core/strings/Strings.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/WidgetAttributes.h"
#include "kelvor/os/IOSOperator.h"
#include "kelvor/os/ITimer.h"

#include <algorithm>

namespace kelvor::gui {

namespace {

/// Room that word wrapping leaves free at the right of a line.
constexpr std::int32_t WrapMargin = 6;
/// A click this far left of a character still lands in front of it.
constexpr std::int32_t ClickSlack = 3;

bool isLineBreak(wchar_t c) {
    return c == L'\r' || c == L'\n';
}

/// The scroll that brings the span from start to end inside low to high, in one direction.
std::int32_t scrollToShow(std::int32_t start, std::int32_t end, std::int32_t low, std::int32_t high) {
    // The end is tested first, so a span longer than the range shows its end. For a range of 10 to
    // 110, a span of 150 to 158 gives 48, one of 4 to 12 gives -6, and one already inside gives 0.
    // The inputs have to be positions without scroll, since callers replace the old scroll with
    // the result instead of adding to it.
    if (end > high) return end - high;
    if (start < low) return start - low;
    return 0;
}

/// The text keeps the skin's text distance, and one pixel more, from the sunken border.
void insetInsideBorder(core::recti& area, const IGUISkin& skin) {
    const std::int32_t dx = skin.getSize(EGDS_TEXT_DISTANCE_X) + 1;
    const std::int32_t dy = skin.getSize(EGDS_TEXT_DISTANCE_Y) + 1;
    area.x0 += dx;
    area.x1 -= dx;
    area.y0 += dy;
    area.y1 -= dy;
}

}  // namespace

// m_textArea starts from the rectangle passed in; draw() later replaces it with one based on the
// absolute rectangle. A null text gives an empty box, and without a skin the border inset is left
// out.
CGUIEditBox::CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent,
                         std::int32_t id, const core::recti& rectangle)
    : IGUIEditBox(environment, parent, id, rectangle), m_border(border), m_textArea(rectangle) {
    m_text = text ? text : L"";
    if (environment) m_osOperator = environment->getOSOperator();
    setTabStop(true);
    setTabOrder(-1);
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    if (m_border && skin) {
        insetInsideBorder(m_textArea, *skin);
    }
    breakText();
    calculateScrollPos();
}

CGUIEditBox::~CGUIEditBox() = default;

// The override font wins over the skin's default. The result can be null, so the code that wraps,
// measures, hit-tests or scrolls tests it first.
IGUIFont* CGUIEditBox::activeFont() const {
    if (m_overrideFont) return m_overrideFont.get();
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    return skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
}

// Clamped on reading because the text can shrink without the caret being moved, as when setMax()
// cuts it. Code that indexes m_text or a line from the caret should use this and not m_cursorPos.
std::int32_t CGUIEditBox::cursor() const {
    return std::min(m_cursorPos, textLength());
}

// Makes now the start of a blink period, whose first half shows the caret, so it is visible at
// once after a key or click instead of being caught in its dark half.
void CGUIEditBox::restartBlink() {
    m_blinkPhaseStart = m_environment->getTimer()->getTime();
}

bool CGUIEditBox::isCursorShown() const {
    return m_environment && m_environment->hasFocus(const_cast<CGUIEditBox*>(this)) &&
           (m_environment->getTimer()->getTime() - m_blinkPhaseStart) % BlinkPeriod < BlinkPeriod / 2;
}

// Caret and selection go back to the start because their old offsets may lie beyond the new text.
void CGUIEditBox::setText(const wchar_t* text) {
    m_text = text ? text : L"";
    m_cursorPos = 0;
    m_horizontalScroll = 0;
    clearSelection();
    breakText();
}

// Other glyph widths move the wrap points, hence the new line break. Null returns the box to the
// skin's default font.
void CGUIEditBox::setOverrideFont(IGUIFont* font) {
    if (m_overrideFont.get() == font) return;
    m_overrideFont = font;
    breakText();
}

void CGUIEditBox::setOverrideColor(video::SColor color) {
    m_overrideColor = color;
    m_overrideColorEnabled = true;
}

void CGUIEditBox::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) {
    m_hAlign = horizontal;
    m_vAlign = vertical;
}

void CGUIEditBox::setWordWrap(bool enable) {
    m_wordWrap = enable;
    breakText();
}

void CGUIEditBox::setMultiLine(bool enable) {
    m_multiLine = enable;
    breakText();
}

// Masking forces a single, unwrapped line. Switching it off leaves both settings off; a caller
// that wants them back has to set them again.
void CGUIEditBox::setPasswordBox(bool passwordBox, wchar_t passwordChar) {
    m_passwordBox = passwordBox;
    if (!passwordBox) return;
    m_passwordChar = passwordChar;
    setMultiLine(false);
    setWordWrap(false);
    // This has to follow the two setters, since each runs breakText() and may fill the lines with
    // plain text. draw() rebuilds the mask only when there is not exactly one line or its length
    // differs from m_text, so a leftover line of equal length would be drawn unmasked. Clearing
    // also brings in a new mask character when the length stays the same.
    m_displayLines.clear();
    m_lineStarts.clear();
}

// Zero means no limit. Only m_text is cut here; the caret is brought back into range by cursor().
void CGUIEditBox::setMax(std::uint32_t max) {
    m_maxChars = max;
    if (m_maxChars != 0 && m_text.size() > m_maxChars) m_text.resize(m_maxChars);
}

// Joins the rectangles of the lines into one that encloses them. Scroll and alignment shift the
// lines alike, so only the size is returned. m_lineRect is overwritten on the way and ends up
// holding the last line measured.
core::dimension2di CGUIEditBox::getTextDimension() {
    core::recti all;
    setTextRect(0);
    all = m_lineRect;
    for (std::size_t i = 1; i < m_displayLines.size(); ++i) {
        setTextRect(static_cast<std::int32_t>(i));
        all.addInternalPoint(m_lineRect.upperLeft());
        all.addInternalPoint(m_lineRect.lowerRight());
    }
    return {all.getWidth(), all.getHeight()};
}

// The wrap width comes from the box's own width, so a resize needs new lines.
void CGUIEditBox::updateAbsolutePosition() {
    IGUIElement::updateAbsolutePosition();
    breakText();
}

// Walks m_text once, gathering a word and the whitespace before it, and moves both into the
// current line when a separator or the end of the text closes the word. Afterwards both vectors
// have the same size and at least one entry, even for empty text, so an index from
// getLineFromPos() fits either. With a single-line layout or no skin the old lines stay untouched;
// without a font both vectors are left empty.
void CGUIEditBox::breakText() {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!multiLineLayout() || !skin) return;
    m_displayLines.clear();
    m_lineStarts.clear();
    IGUIFont* font = activeFont();
    if (!font) return;
    m_wrapFont = font;

    std::wstring line, word, whitespace;
    std::int32_t width = 0;
    std::int32_t lineStart = 0;
    const std::int32_t available = m_relativeRect.getWidth() - WrapMargin;
    const auto finishLine = [&](std::int32_t nextStart) {
        m_displayLines.push_back(line);
        m_lineStarts.push_back(lineStart);
        lineStart = nextStart;
    };
    // The length is read anew on each pass because the body may erase from m_text.
    for (std::int32_t i = 0; i < textLength(); ++i) {
        const std::int32_t last = textLength() - 1;
        wchar_t c = m_text[static_cast<std::size_t>(i)];
        bool lineBreak = false;
        // A CR LF pair is reduced in m_text itself to the CR, so one line break takes one offset.
        // A caret behind the pair moves along: after pasting "a\r\nb" into an empty box it stands
        // at 4, and the erase at 1 brings it to 3, still behind the b.
        if (c == L'\r' && i < last && m_text[static_cast<std::size_t>(i) + 1] == L'\n') {
            m_text.erase(static_cast<std::size_t>(i) + 1, 1);
            if (m_cursorPos > i) --m_cursorPos;
        }
        // The break stays in the shown line as one space, which keeps offsets in the line equal to
        // those in m_text: "ab\ncd" gives "ab " starting at 0 and "cd" starting at 3. When
        // m_multiLine is off, it acts as an ordinary space.
        if (isLineBreak(c)) {
            lineBreak = true;
            c = L' ';
        }
        const bool separator = c == L' ' || c == 0;
        if (separator || lineBreak || i == textLength() - 1) {
            if (!word.empty()) {
                const std::int32_t wordWidth = font->getDimension(word.c_str()).width;
                const std::int32_t spaceWidth = font->getDimension(whitespace.c_str()).width;
                width += wordWidth + spaceWidth;
                if (!m_wordWrap || width <= available) {
                    line += whitespace;
                    line += word;
                } else {
                    // The word that did not fit opens the next line, which starts where the word
                    // does, since i stands just behind it. If "aaa   bbb ccc" wraps before bbb, i
                    // is 9 and the word has 3 characters, so the new start is 6. The spaces at 3
                    // to 5 are dropped from the shown lines but still count as offsets of the
                    // first one.
                    finishLine(i - static_cast<std::int32_t>(word.size()));
                    line = word;
                    width = wordWidth;
                }
                whitespace.clear();
                word.clear();
            }
            // The last character of the text arrives here even when it is a letter; the code after
            // the loop then appends it behind its word.
            whitespace += c;
            if (lineBreak && m_multiLine) {
                line += whitespace;
                line += word;
                finishLine(i + 1);
                line.clear();
                word.clear();
                whitespace.clear();
                width = 0;
            }
        } else {
            word += c;
        }
    }
    line += whitespace;
    line += word;
    // Pushes the line still being built. For empty text, or text that ends in a break, this is an
    // empty line on which the caret can stand.
    finishLine(lineStart);
    m_cursorPos = std::min(m_cursorPos, textLength());
}

// Places a line in m_lineRect, in the coordinates of m_textArea and with both scrolls taken off.
// The line is first aligned in an area that starts at 0, then shifted. In the multi-line case the
// index is clamped for choosing the string to measure; otherwise the whole text counts as one line
// as tall as the box. Without a font m_lineRect keeps its former value.
void CGUIEditBox::setTextRect(std::int32_t line) {
    IGUIFont* font = activeFont();
    if (!font) return;
    core::dimension2di size;
    std::int32_t count = 1;
    if (multiLineLayout() && !m_passwordBox && !m_displayLines.empty()) {
        const std::size_t index = std::min(static_cast<std::size_t>(std::max(line, 0)), m_displayLines.size() - 1);
        size = font->getDimension(m_displayLines[index].c_str());
        count = static_cast<std::int32_t>(m_displayLines.size());
    } else {
        size = font->getDimension(m_text.c_str());
        size.height = m_absoluteRect.getHeight();
    }
    size.height += font->getKerningHeight();
    const std::int32_t w = m_textArea.getWidth();
    const std::int32_t h = m_textArea.getHeight();
    core::recti r;
    switch (m_hAlign) {
    case EGUIA_LOWERRIGHT:
        r.x0 = w - size.width;
        r.x1 = w;
        break;
    case EGUIA_CENTER:
        r.x0 = w / 2 - size.width / 2;
        r.x1 = w / 2 + size.width / 2;
        break;
    default:
        r.x0 = 0;
        r.x1 = size.width;
        break;
    }
    switch (m_vAlign) {
    case EGUIA_LOWERRIGHT: r.y0 = h + size.height * (line - count); break;
    case EGUIA_CENTER: r.y0 = size.height * line + h / 2 - (count * size.height) / 2; break;
    default: r.y0 = size.height * line; break;
    }
    r.x0 += m_textArea.x0 - m_horizontalScroll;
    r.x1 += m_textArea.x0 - m_horizontalScroll;
    r.y0 += m_textArea.y0 - m_verticalScroll;
    r.y1 = r.y0 + size.height;
    m_lineRect = r;
}

std::int32_t CGUIEditBox::getLineFromPos(std::int32_t pos) const {
    if (!multiLineLayout() || m_lineStarts.empty()) return 0;
    for (std::size_t i = 0; i < m_lineStarts.size(); ++i)
        if (m_lineStarts[i] > pos) return i == 0 ? 0 : static_cast<std::int32_t>(i) - 1;
    return static_cast<std::int32_t>(m_lineStarts.size()) - 1;
}

// Turns a point into an offset in m_text. The height is first clamped between the top of the first
// line and the bottom of the last, so a drag above or below the text still hits a line. On a
// shared edge the upper line wins, as it is tested first.
std::int32_t CGUIEditBox::getCursorPos(std::int32_t x, std::int32_t y) {
    IGUIFont* font = activeFont();
    if (!font) return 0;
    const bool multi = multiLineLayout() && !m_passwordBox && !m_displayLines.empty();
    const std::int32_t lineCount = multi ? static_cast<std::int32_t>(m_displayLines.size()) : 1;
    setTextRect(0);
    if (y < m_lineRect.y0) y = m_lineRect.y0;
    setTextRect(lineCount - 1);
    if (y > m_lineRect.y1) y = m_lineRect.y1;
    for (std::int32_t i = 0; i < lineCount; ++i) {
        setTextRect(i);
        if (y < m_lineRect.y0 || y > m_lineRect.y1) continue;
        const std::wstring& text = multi ? m_displayLines[static_cast<std::size_t>(i)] : m_text;
        const std::int32_t start = multi ? m_lineStarts[static_cast<std::size_t>(i)] : 0;
        // A point left of the line counts as offset 0. The font answers -1 for a point behind the
        // last character, which is turned into the line's length.
        const std::int32_t offset = std::max(x + ClickSlack, m_lineRect.x0) - m_lineRect.x0;
        const std::int32_t index = font->getCharacterFromPos(text.c_str(), offset);
        return start + (index == -1 ? static_cast<std::int32_t>(text.size()) : index);
    }
    return 0;
}

// Sets the scroll so that the caret's line, and without word wrap also the caret's column, lies
// inside m_textArea. With word wrap the horizontal scroll is left alone. Nothing happens when
// automatic scrolling is off.
void CGUIEditBox::calculateScrollPos() {
    if (!m_autoScroll) return;
    IGUIFont* font = activeFont();
    if (!font) return;
    const std::int32_t line = getLineFromPos(cursor());
    setTextRect(line);
    if (!m_wordWrap) {
        const bool multi = multiLineLayout() && !m_passwordBox && !m_displayLines.empty();
        const std::wstring& text = multi ? m_displayLines[static_cast<std::size_t>(line)] : m_text;
        const std::int32_t start = multi ? m_lineStarts[static_cast<std::size_t>(line)] : 0;
        const auto before =
            static_cast<std::size_t>(std::clamp(cursor() - start, 0, static_cast<std::int32_t>(text.size())));
        // setTextRect() has already subtracted the scroll, so it is added back to get the
        // unscrolled position that scrollToShow() expects. The width of the underscore that draw()
        // uses as caret is included, so the caret itself stays in view at the end of a long line.
        const std::int32_t cStart =
            m_lineRect.x0 + m_horizontalScroll + font->getDimension(text.substr(0, before).c_str()).width;
        const std::int32_t cEnd = cStart + font->getDimension(L"_").width;
        m_horizontalScroll = scrollToShow(cStart, cEnd, m_textArea.x0, m_textArea.x1);
    }
    m_verticalScroll =
        scrollToShow(m_lineRect.y0 + m_verticalScroll, m_lineRect.y1 + m_verticalScroll, m_textArea.y0, m_textArea.y1);
}

// Puts one character at the caret or in place of the selection. A zero character, which keys
// without a printable sign may carry, changes no text. Scrolling is left to the caller.
void CGUIEditBox::inputChar(wchar_t c) {
    if (!isEnabled()) return;
    if (c != 0 && (m_maxChars == 0 || m_text.size() < m_maxChars)) {
        if (hasSelection()) {
            const std::int32_t start = std::min(m_selectionAnchor, m_selectionEnd);
            const std::int32_t end = std::max(m_selectionAnchor, m_selectionEnd);
            m_text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), 1, c);
            m_cursorPos = start + 1;
        } else {
            const std::int32_t at = cursor();
            m_text.insert(static_cast<std::size_t>(at), 1, c);
            m_cursorPos = at + 1;
        }
        restartBlink();
        clearSelection();
    }
    breakText();
}

// A disabled box handles nothing itself and passes events straight to the base class. Losing focus
// ends a drag and drops the selection, but the event still travels on.
bool CGUIEditBox::onEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    switch (event.kind) {
    case EEK_GUI:
        if (event.gui.guiEventKind == EGEK_FOCUS_LOST && event.gui.caller == this) {
            m_mouseSelecting = false;
            clearSelection();
        }
        break;
    case EEK_KEY:
        if (processKey(event)) return true;
        break;
    case EEK_MOUSE:
        if (processMouse(event)) return true;
        break;
    default: break;
    }
    return IGUIElement::onEvent(event);
}

// Returns true when the key is used up; false lets onEvent() hand it to the base class. The
// selection is put in order and limited to the text length once, up front, so that start and end
// are valid for erase and substr below. They are not updated by later edits.
bool CGUIEditBox::processKey(const SEvent& event) {
    if (!event.key.pressedDown) return false;
    const std::int32_t length = textLength();
    const std::int32_t start = std::min({m_selectionAnchor, m_selectionEnd, length});
    const std::int32_t end = std::min(std::max(m_selectionAnchor, m_selectionEnd), length);
    const bool shift = event.key.shift;
    const bool multi = multiLineLayout() && !m_lineStarts.empty();
    // Must run before m_cursorPos changes: with Shift held and nothing selected yet, the old caret
    // position becomes the fixed end of the selection. Without Shift the selection is dropped.
    const auto extend = [&](std::int32_t to) {
        if (shift) {
            if (!hasSelection()) m_selectionAnchor = cursor();
            m_selectionEnd = to;
        } else {
            clearSelection();
        }
    };
    const auto removeSelection = [&] {
        m_text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        m_cursorPos = start;
    };

    if (event.key.control) {
        switch (event.key.keyCode) {
        case 'A':
            m_selectionAnchor = 0;
            m_selectionEnd = length;
            break;
        case 'C':
        case 'X':
            // A password box gives nothing to the clipboard, and for the same reason Ctrl+X does
            // not cut there. An empty selection leaves the clipboard as it was.
            if (m_passwordBox || !m_osOperator || start == end) break;
            m_osOperator->copyToClipboard(
                core::stringw2stringc(std::wstring_view(m_text).substr(static_cast<std::size_t>(start),
                                                                       static_cast<std::size_t>(end - start)))
                    .c_str());
            if (event.key.keyCode == 'X' && isEnabled()) {
                removeSelection();
                clearSelection();
                breakText();
            }
            break;
        case 'V': {
            if (!isEnabled() || !m_osOperator) break;
            const char* clip = m_osOperator->getTextFromClipboard();
            if (!clip) break;
            const std::wstring pasted = core::stringc2stringw(clip);
            // The paste is tried on a copy and taken over whole or not at all. With a limit of 10,
            // a text of 8 and 3 characters selected, pasting 5 gives 10 and is accepted; pasting 6
            // gives 11 and leaves text and caret unchanged. The selection is cleared in either
            // case.
            std::wstring result = m_text;
            std::int32_t at = cursor();
            if (start != end) {
                result.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
                at = start;
            }
            result.insert(static_cast<std::size_t>(at), pasted);
            if (m_maxChars == 0 || result.size() <= m_maxChars) {
                m_text = result;
                m_cursorPos = at + static_cast<std::int32_t>(pasted.size());
            }
            clearSelection();
            breakText();
            break;
        }
        // With Shift, the selection becomes everything from the start of the text to the old
        // caret, whatever was selected before. Ctrl+End mirrors this towards the end of the text.
        case EKC_HOME: {
            const std::int32_t old = cursor();
            m_cursorPos = 0;
            if (shift) {
                m_selectionAnchor = 0;
                m_selectionEnd = old;
            } else {
                clearSelection();
            }
            break;
        }
        case EKC_END: {
            const std::int32_t old = cursor();
            m_cursorPos = length;
            if (shift) {
                m_selectionAnchor = old;
                m_selectionEnd = length;
            } else {
                clearSelection();
            }
            break;
        }
        default: return false;
        }
        calculateScrollPos();
        return true;
    }

    switch (event.key.keyCode) {
    case EKC_BACKSPACE:
    case EKC_DELETE:
        // With nothing to delete the key is still used up, as the code after the switch returns
        // true.
        if (!isEnabled() || m_text.empty()) break;
        if (start != end) {
            removeSelection();
        } else if (event.key.keyCode == EKC_BACKSPACE) {
            const std::int32_t at = cursor();
            if (at > 0) {
                m_text.erase(static_cast<std::size_t>(at) - 1, 1);
                m_cursorPos = at - 1;
            }
        } else {
            const std::int32_t at = cursor();
            if (at < length) m_text.erase(static_cast<std::size_t>(at), 1);
            m_cursorPos = std::min(at, textLength());
        }
        restartBlink();
        clearSelection();
        breakText();
        break;
    case EKC_RETURN:
        if (m_multiLine) {
            inputChar(L'\n');
        } else if (m_parent) {
            // The parent's handler may release this box, so the local reference keeps it alive for
            // the scroll call that follows.
            const boost::intrusive_ptr<CGUIEditBox> self(this);
            m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, EGEK_EDIT_BOX_ENTER}));
            calculateScrollPos();
            return true;
        }
        break;
    case EKC_END: {
        std::int32_t to = length;
        if (multi) {
            const auto line = static_cast<std::size_t>(getLineFromPos(cursor()));
            // The shown line includes the space that stands for its break, so the raw end would be
            // the start of the next line. For "ab\ncd" with the caret in "ab", to is 0 + 3 and
            // steps back to 2, in front of the break. A line ended by wrapping has no such
            // character and keeps its full length.
            to = m_lineStarts[line] + static_cast<std::int32_t>(m_displayLines[line].size());
            if (to > 0 && to <= length && isLineBreak(m_text[static_cast<std::size_t>(to) - 1])) --to;
        }
        extend(to);
        m_cursorPos = to;
        restartBlink();
        break;
    }
    case EKC_HOME: {
        const std::int32_t to = multi ? m_lineStarts[static_cast<std::size_t>(getLineFromPos(cursor()))] : 0;
        extend(to);
        m_cursorPos = to;
        restartBlink();
        break;
    }
    case EKC_LEFT:
        if (!shift)
            clearSelection();
        else if (cursor() > 0)
            extend(cursor() - 1);
        if (cursor() > 0) m_cursorPos = cursor() - 1;
        restartBlink();
        break;
    case EKC_RIGHT:
        if (!shift)
            clearSelection();
        else if (cursor() < length)
            extend(cursor() + 1);
        if (cursor() < length) m_cursorPos = cursor() + 1;
        restartBlink();
        break;
    case EKC_UP:
    case EKC_DOWN: {
        // A box with only one line refuses the key and so leaves it to the base class.
        if (!(m_multiLine || (m_wordWrap && m_displayLines.size() > 1)) || m_lineStarts.empty()) return false;
        const bool up = event.key.keyCode == EKC_UP;
        const std::int32_t before = cursor();
        const std::int32_t line = getLineFromPos(before);
        const std::int32_t target = up ? line - 1 : line + 1;
        if (target >= 0 && target < static_cast<std::int32_t>(m_lineStarts.size())) {
            const std::int32_t column = before - m_lineStarts[static_cast<std::size_t>(line)];
            const auto targetLength =
                static_cast<std::int32_t>(m_displayLines[static_cast<std::size_t>(target)].size());
            const std::int32_t targetStart = m_lineStarts[static_cast<std::size_t>(target)];
            // The column is kept where the target line is long enough. In "abcdef\nxy\n" the lines
            // start at 0, 7 and 10; going down from 5 asks for column 5, but "xy " has length 3,
            // so the caret goes to 7 + 2 = 9, just behind the y and in front of the break.
            m_cursorPos = targetLength < column ? targetStart + std::max(targetLength - 1, 0) : targetStart + column;
        }
        if (shift) {
            m_selectionAnchor = !hasSelection() ? before
                                                : (up ? std::max(m_selectionAnchor, m_selectionEnd)
                                                      : std::min(m_selectionAnchor, m_selectionEnd));
            m_selectionEnd = m_cursorPos;
        } else {
            clearSelection();
        }
        break;
    }
    // These keys, like the function keys below, go to the base class and never reach inputChar().
    case EKC_TAB:
    case EKC_SHIFT:
    case EKC_ESCAPE: return false;
    default:
        if (event.key.keyCode >= EKC_F1 && event.key.keyCode <= EKC_F24) return false;
        inputChar(event.key.character);
        break;
    }
    calculateScrollPos();
    return true;
}

// A press sets the caret and the fixed end of the selection, moves drag the other end, and the
// release settles it. Points outside the text are fine during a drag, since getCursorPos() clamps
// them. With focus held, a press outside the visible part of the box is not used up.
bool CGUIEditBox::processMouse(const SEvent& event) {
    const std::int32_t x = event.mouse.x;
    const std::int32_t y = event.mouse.y;
    switch (event.mouse.mouseEventKind) {
    case EMEK_LEFT_PRESSED:
        if (!m_environment->hasFocus(this)) {
            restartBlink();
            m_mouseSelecting = true;
            m_cursorPos = getCursorPos(x, y);
            m_selectionAnchor = m_selectionEnd = m_cursorPos;
        } else if (m_absoluteClippingRect.isPointInside({x, y})) {
            m_cursorPos = getCursorPos(x, y);
            if (!m_mouseSelecting) {
                m_selectionAnchor = m_cursorPos;
                m_mouseSelecting = true;
            }
            m_selectionEnd = m_cursorPos;
        } else {
            return false;
        }
        break;
    case EMEK_MOVED:
        // Without a drag under way, pointer moves must not touch the caret.
        if (!m_mouseSelecting) return false;
        m_cursorPos = m_selectionEnd = getCursorPos(x, y);
        break;
    case EMEK_LEFT_RELEASED:
        if (!m_environment->hasFocus(this)) return false;
        m_cursorPos = getCursorPos(x, y);
        if (m_mouseSelecting) m_selectionEnd = m_cursorPos;
        m_mouseSelecting = false;
        break;
    default: return false;
    }
    calculateScrollPos();
    return true;
}

void CGUIEditBox::draw() {
    if (!m_visible) return;
    IGUISkin* skin = m_environment->getSkin();
    if (!skin) return;
    // Taken anew on each draw so that it follows the box; hit tests and scrolling between two
    // draws use the value left here.
    m_textArea = m_absoluteRect;
    if (m_border) {
        skin->draw3DSunkenPane(this, skin->getColor(EGDC_WINDOW), false, true, m_absoluteRect, &m_absoluteClippingRect);
        insetInsideBorder(m_textArea, *skin);
    }
    core::recti localClip = m_textArea;
    localClip.clipAgainst(m_absoluteClippingRect);

    IGUIFont* font = activeFont();
    if (font) {
        // Catches a change of the skin's font, which reaches the box through no setter.
        if (font != m_wrapFont) breakText();
        const bool multi = !m_passwordBox && multiLineLayout() && !m_displayLines.empty();
        std::vector<std::wstring> single;
        // The mask has one character for each in m_text, so caret and selection offsets can index
        // it directly.
        if (m_passwordBox) {
            if (m_displayLines.size() != 1) m_displayLines.assign(1, std::wstring());
            if (m_displayLines[0].size() != m_text.size()) m_displayLines[0].assign(m_text.size(), m_passwordChar);
        } else if (!multi) {
            single.push_back(m_text);
        }
        const std::vector<std::wstring>& lines = multi || m_passwordBox ? m_displayLines : single;
        const auto startOf = [&](std::size_t i) { return multi ? m_lineStarts[i] : 0; };
        const bool focused = m_environment->hasFocus(this);
        if (!m_text.empty()) {
            video::SColor color = m_overrideColorEnabled ? m_overrideColor : skin->getColor(EGDC_BUTTON_TEXT);
            if (!isEnabled() && !m_overrideColorEnabled) color = skin->getColor(EGDC_GRAY_TEXT);
            const video::SColor selectedColor =
                m_overrideColorEnabled ? m_overrideColor : skin->getColor(EGDC_HIGH_LIGHT_TEXT);
            const std::int32_t length = textLength();
            const std::int32_t selStart = std::min({m_selectionAnchor, m_selectionEnd, length});
            const std::int32_t selEnd = std::min(std::max(m_selectionAnchor, m_selectionEnd), length);
            const std::int32_t firstLine = getLineFromPos(selStart);
            const std::int32_t lastLine = getLineFromPos(selEnd);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const auto line = static_cast<std::int32_t>(i);
                setTextRect(line);
                font->draw(lines[i].c_str(), m_lineRect, color, false, true, &localClip);
                // The whole line is already drawn in the normal colour; the selected part is
                // painted over it as a bar with its own text. Only a focused box shows a
                // selection. The first line is marked from the selection's start, the last up to
                // its end, and lines between them in full.
                if (!focused || selStart == selEnd || line < firstLine || line > lastLine) continue;
                const std::wstring& text = lines[i];
                const std::int32_t start = startOf(i);
                // Offsets may lie beyond the shown string, because spaces at a wrap point are not
                // part of it. If "aaa   bbb" wraps, offset 5 belongs to "aaa" and is clamped to 3.
                const auto clampIn = [&](std::int32_t at) {
                    return static_cast<std::size_t>(std::clamp(at - start, 0, static_cast<std::int32_t>(text.size())));
                };
                const std::size_t from = line == firstLine ? clampIn(selStart) : 0;
                const std::size_t to = line == lastLine ? clampIn(selEnd) : text.size();
                core::recti span = m_lineRect;
                span.x0 = m_lineRect.x0 + font->getDimension(text.substr(0, from).c_str()).width;
                span.x1 = m_lineRect.x0 + font->getDimension(text.substr(0, to).c_str()).width;
                skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), span, &localClip);
                font->draw(text.substr(from, to - from).c_str(), span, selectedColor, false, true, &localClip);
            }
        }
        // Kept outside the test for empty text, so that an empty box with focus still shows its
        // caret.
        if (focused && isCursorShown()) {
            const std::int32_t line = multi ? getLineFromPos(cursor()) : 0;
            const std::wstring& text = lines.empty() ? m_text : lines[static_cast<std::size_t>(line)];
            const std::int32_t before =
                std::clamp(cursor() - (multi ? m_lineStarts[static_cast<std::size_t>(line)] : 0), 0,
                           static_cast<std::int32_t>(text.size()));
            setTextRect(line);
            core::recti at = m_lineRect;
            at.x0 += font->getDimension(text.substr(0, static_cast<std::size_t>(before)).c_str()).width;
            font->draw(L"_", at, m_overrideColorEnabled ? m_overrideColor : skin->getColor(EGDC_BUTTON_TEXT), false,
                       true, &localClip);
        }
    }
    IGUIElement::draw();
}

void CGUIEditBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    out->addBool("OverrideColorEnabled", m_overrideColorEnabled);
    out->addColor("OverrideColor", m_overrideColor);
    out->addInt("MaxChars", static_cast<std::int32_t>(m_maxChars));
    out->addBool("WordWrap", m_wordWrap);
    out->addBool("MultiLine", m_multiLine);
    out->addBool("AutoScroll", m_autoScroll);
    out->addBool("PasswordBox", m_passwordBox);
    // The attribute takes a string, so the single character gets a terminator.
    const wchar_t mask[2] = {m_passwordChar, 0};
    out->addString("PasswordChar", mask);
    out->addEnum("HTextAlign", m_hAlign, GUIAlignmentNames);
    out->addEnum("VTextAlign", m_vAlign, GUIAlignmentNames);
    IGUIElement::serializeAttributes(out, options);
}

// The order matters. setOverrideColor() switches the override on, so the stored flag has to be
// applied after it. setPasswordBox() comes after the wrap and multi-line settings because it turns
// both off for a masked box. A negative MaxChars becomes 0, no limit, instead of wrapping to a
// huge unsigned value, and an empty mask string falls back to an asterisk.
void CGUIEditBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IGUIElement::deserializeAttributes(in, options);
    setOverrideColor(in->getColor("OverrideColor"));
    enableOverrideColor(in->getBool("OverrideColorEnabled"));
    setMax(static_cast<std::uint32_t>(std::max(in->getInt("MaxChars"), 0)));
    setWordWrap(in->getBool("WordWrap"));
    setMultiLine(in->getBool("MultiLine"));
    setAutoScroll(in->getBool("AutoScroll"));
    const std::wstring mask = in->getStringW("PasswordChar");
    setPasswordBox(in->getBool("PasswordBox"), mask.empty() ? L'*' : mask[0]);
    setTextAlignment(attributes::readEnum(*in, "HTextAlign", GUIAlignmentNames, EGUIA_COUNT, m_hAlign),
                     attributes::readEnum(*in, "VTextAlign", GUIAlignmentNames, EGUIA_COUNT, m_vAlign));
}

}  // namespace kelvor::gui

/*
 * Draws a text over an optional background and border, either in one piece or as lines wrapped to
 * the element's width. breakText splits the text into m_wrappedLines, which draw and the size
 * getters then read, so a change of text, font, width or wrap mode has to be followed by a new
 * split. The methods that change one of these do that themselves, and draw catches a font that
 * changed through the skin.
 */
#include "kelvor/gui/widgets/CGUIStaticText.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/video/driver/C2DDriver.h"

#include <algorithm>

namespace kelvor::gui {

namespace {

/// Wrapped lines keep this much room from the element's edges.
constexpr std::int32_t WrapMargin = 6;

}  // namespace

CGUIStaticText::CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent,
                               std::int32_t id, const core::recti& rectangle, bool background)
    : IGUIStaticText(environment, parent, id, rectangle), m_border(border), m_background(background) {
    m_text = text ? text : L"";
    // Copied once from the skin; a skin set later does not change it.
    if (environment && environment->getSkin()) m_backgroundColor = environment->getSkin()->getColor(EGDC_3D_FACE);
}

// The override font wins and needs no skin. The result can be null, so callers have to test it.
IGUIFont* CGUIStaticText::activeFont() const {
    if (m_overrideFont) return m_overrideFont.get();
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    return skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
}

// Measured on a fixed letter, so lines are equally high whatever they contain.
std::int32_t CGUIStaticText::lineHeight(const IGUIFont& font) const {
    return font.getDimension(L"A").height + font.getKerningHeight();
}

// The base call stores the text first, because breakText splits the stored text.
void CGUIStaticText::setText(const wchar_t* text) {
    IGUIElement::setText(text);
    breakText();
}

// Null returns to the skin's font. Setting the same font again skips the split, as no width can
// have changed.
void CGUIStaticText::setOverrideFont(IGUIFont* font) {
    if (font == m_overrideFont.get()) return;
    m_overrideFont = font;
    breakText();
}

// Also switches the override on. Colours do not affect widths, so no new split is needed.
void CGUIStaticText::setOverrideColor(video::SColor color) {
    m_overrideColor = color;
    m_overrideColorEnabled = true;
}

void CGUIStaticText::setBackgroundColor(video::SColor color) {
    m_backgroundColor = color;
    m_background = true;
}

void CGUIStaticText::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) {
    m_hAlign = horizontal;
    m_vAlign = vertical;
}

// Turning wrapping off leaves the old lines in place; they are ignored while the flag is off and
// rebuilt when it is turned on.
void CGUIStaticText::setWordWrap(bool enable) {
    m_wordWrap = enable;
    breakText();
}

// The wrap width comes from the element's rectangle, so the lines are split again once the base
// class has updated it.
void CGUIStaticText::updateAbsolutePosition() {
    IGUIElement::updateAbsolutePosition();
    breakText();
}

std::int32_t CGUIStaticText::getTextHeight() const {
    if (!m_environment || !m_environment->getSkin()) return 0;
    const IGUIFont* font = activeFont();
    if (!font) return 0;
    const std::int32_t height = lineHeight(*font);
    return m_wordWrap ? height * static_cast<std::int32_t>(m_wrappedLines.size()) : height;
}

std::int32_t CGUIStaticText::getTextWidth() const {
    const IGUIFont* font = activeFont();
    if (!font) return 0;
    if (!m_wordWrap) return font->getDimension(m_text.c_str()).width;
    std::int32_t widest = 0;
    for (const std::wstring& line : m_wrappedLines) widest = std::max(widest, font->getDimension(line.c_str()).width);
    return widest;
}

// Collects characters into word and the separators before it into whitespace, and moves both to
// line when the next separator arrives. With 10 pixels a character and 100 available, "hello big
// world" keeps "hello big" (90) and moves "world" (150 in total) to a second line.
void CGUIStaticText::breakText() {
    if (!m_wordWrap || !m_environment || !m_environment->getSkin()) return;
    m_wrappedLines.clear();
    const IGUIFont* font = activeFont();
    if (!font) return;
    // Remembered so that draw can notice when the lines were measured with another font.
    m_wrapFont = font;

    std::wstring line;
    std::wstring word;
    std::wstring whitespace;
    std::int32_t size = 0;
    const std::int32_t available = m_relativeRect.getWidth() - WrapMargin;
    const auto width = [font](const std::wstring& text) { return font->getDimension(text.c_str()).width; };

    for (std::size_t i = 0; i < m_text.size(); ++i) {
        const std::size_t last = m_text.size() - 1;
        wchar_t c = m_text[i];
        bool lineBreak = false;
        if (c == L'\r' && i < last && m_text[i + 1] == L'\n') {
            // Removes the second half of a CR LF pair from m_text itself, so that the pair counts
            // as one break. The text gets shorter inside the loop, which is why its size is read
            // again below and in the loop condition.
            m_text.erase(i + 1, 1);
        }
        if (c == L'\r' || c == L'\n') {
            lineBreak = true;
            c = L' ';
        }
        const bool isLast = i == m_text.size() - 1;
        if (!lineBreak && c != L'-' && c != L' ' && c != 0 && !isLast) {
            word += c;
            continue;
        }
        if (!lineBreak) {
            if (word.empty() && !isLast) {
                whitespace += c;
            } else {
                const std::int32_t whitespaceWidth = width(whitespace);
                std::int32_t wordWidth = width(word);
                // The last character never enters word, so its width is added here for the fit
                // test.
                if (isLast) wordWidth += width(std::wstring(1, c));
                size += whitespaceWidth + wordWidth;
                // A line exactly as wide as the available room already wraps.
                if (size < available) {
                    line += whitespace;
                    line += word;
                } else {
                    // A hyphen before the moved word stays at the end of the old line, while a
                    // space there is dropped: "well-known" splits into "well-" and "known".
                    if (whitespace == L"-") line += whitespace;
                    m_wrappedLines.push_back(line);
                    line = word;
                    size = wordWidth;
                }
                word.clear();
                // Holds the separator for the next word. On the last pass it holds the text's
                // final character instead, which the code after the loop appends.
                whitespace.assign(1, c);
            }
        } else {
            // A line break ends the line with everything collected so far. Two breaks in a row
            // store an empty line, so "a\n\nb" takes three lines.
            line += whitespace;
            line += word;
            m_wrappedLines.push_back(line);
            line.clear();
            word.clear();
            whitespace.clear();
            size = 0;
        }
    }
    // Stores what is left, even when it is empty: an empty text gives one empty line, and so does
    // a break at the very end.
    line += whitespace;
    line += word;
    m_wrappedLines.push_back(line);
}

void CGUIStaticText::draw() {
    if (!m_visible || !m_environment) return;
    IGUISkin* skin = m_environment->getSkin();
    if (!skin) return;
    core::recti frame = m_absoluteRect;
    if (m_background)
        video::C2DDriver::draw2DRectangle(m_environment->getVideoDriver(), m_backgroundColor, frame,
                                          &m_absoluteClippingRect);
    if (m_border) {
        skin->draw3DSunkenPane(this, video::SColor{0, 0, 0, 0}, true, false, frame, &m_absoluteClippingRect);
        frame.x0 += skin->getSize(EGDS_TEXT_DISTANCE_X);
    }
    IGUIFont* font = activeFont();
    if (!m_text.empty() && font) {
        // An override colour also applies to a disabled element; without one, a disabled element
        // uses the skin's grey.
        const video::SColor color = m_overrideColorEnabled ? m_overrideColor
                                    : isEnabled()          ? skin->getColor(EGDC_BUTTON_TEXT)
                                                           : skin->getColor(EGDC_GRAY_TEXT);
        const std::int32_t height = lineHeight(*font);
        if (!m_wordWrap) {
            // Bottom and right alignment are done by moving the frame's edge: with a bottom of 100
            // and a height of 14 the text starts at 86. Centring is left to the font.
            if (m_vAlign == EGUIA_LOWERRIGHT) frame.y0 = frame.y1 - height;
            if (m_hAlign == EGUIA_LOWERRIGHT) frame.x0 = frame.x1 - font->getDimension(m_text.c_str()).width;
            font->draw(m_text.c_str(), frame, color, m_hAlign == EGUIA_CENTER, m_vAlign == EGUIA_CENTER,
                       &m_absoluteClippingRect);
        } else {
            // Must come before the lines are counted, since a new split can change their number.
            if (font != m_wrapFont) breakText();
            const std::int32_t tracking = font->getTracking();
            const auto lines = static_cast<std::int32_t>(m_wrappedLines.size());
            // Tracking applies only between lines: three lines of 14 with tracking 2 take 46, so
            // centred in a frame from 0 to 100 they start at 50 - 23 = 27.
            const std::int32_t total = height * lines + tracking * (lines - 1);
            core::recti r = frame;
            if (m_vAlign == EGUIA_CENTER)
                r.y0 = (r.y0 + r.y1) / 2 - total / 2;
            else if (m_vAlign == EGUIA_LOWERRIGHT)
                r.y0 = r.y1 - total;
            for (const std::wstring& line : m_wrappedLines) {
                // A copy for each line, so that the shift for right alignment does not carry over
                // to the next one.
                core::recti lineRect = r;
                if (m_hAlign == EGUIA_LOWERRIGHT) lineRect.x0 = frame.x1 - font->getDimension(line.c_str()).width;
                // Vertical centring is off because the block as a whole has already been placed.
                font->draw(line.c_str(), lineRect, color, m_hAlign == EGUIA_CENTER, false, &m_absoluteClippingRect);
                r.y0 += height + tracking;
                r.y1 += height + tracking;
            }
        }
    }
    IGUIElement::draw();
}

void CGUIStaticText::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addBool("Border", m_border);
    out->addBool("OverrideColorEnabled", m_overrideColorEnabled);
    out->addBool("WordWrap", m_wordWrap);
    out->addBool("Background", m_background);
    out->addColor("OverrideColor", m_overrideColor);
    out->addEnum("HTextAlign", m_hAlign, GUIAlignmentNames);
    out->addEnum("VTextAlign", m_vAlign, GUIAlignmentNames);
}

void CGUIStaticText::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IGUIElement::deserializeAttributes(in, options);
    m_border = in->getBool("Border");
    // Written to the field directly, because setOverrideColor would switch the override on
    // whatever the stored flag says.
    m_overrideColor = in->getColor("OverrideColor");
    enableOverrideColor(in->getBool("OverrideColorEnabled"));
    setWordWrap(in->getBool("WordWrap"));
    m_background = in->getBool("Background");
    setTextAlignment(enumFromIndex(in->getEnum("HTextAlign", GUIAlignmentNames), EGUIA_COUNT, m_hAlign),
                     enumFromIndex(in->getEnum("VTextAlign", GUIAlignmentNames), EGUIA_COUNT, m_vAlign));
}

}  // namespace kelvor::gui

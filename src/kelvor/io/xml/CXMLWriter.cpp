/*
 * Writes XML to the file as the calls come in, without building a tree. Start tags raise m_depth
 * and closing tags lower it, which sets the number of tabs before each; line breaks are left to
 * the caller. m_textWrittenLast tells a closing tag that it follows text and must not be indented.
 */
#include "kelvor/io/xml/CXMLWriter.h"

#include "kelvor/io/xml/Entities.h"

#include <algorithm>

namespace kelvor::io {
namespace {

static_assert(sizeof(wchar_t) == 4, "Wide text is written as it lies, and must be UTF-32");

std::wstring escape(std::wstring_view text) {
    std::wstring escaped;
    for (const wchar_t c : text) {
        const auto entity = std::find_if(std::begin(XMLWSChar), std::end(XMLWSChar),
                                         [c](const SXMLEntity& candidate) { return candidate.character == c; });
        if (entity == std::end(XMLWSChar)) {
            escaped += c;
        } else {
            escaped.append(entity->text.begin(), entity->text.end());
        }
    }
    return escaped;
}

std::wstring attribute(const wchar_t* name, const wchar_t* value) {
    // A null name or value leaves out just this pair, so a gap among the five pairs does not stop
    // the later ones. An empty value is still written, as name="".
    if (!name || !value) return {};
    return L' ' + std::wstring(name) + L"=\"" + escape(value) + L'"';
}

}  // namespace

void CXMLWriter::writeXMLHeader() {
    // U+FEFF is the byte-order mark from which a reader tells the encoding, so the header has to
    // be the first thing written.
    write(L"\uFEFF<?xml version=\"1.0\"?>\n");
    m_textWrittenLast = false;
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, const wchar_t* name1, const wchar_t* value1,
                              const wchar_t* name2, const wchar_t* value2, const wchar_t* name3, const wchar_t* value3,
                              const wchar_t* name4, const wchar_t* value4, const wchar_t* name5,
                              const wchar_t* value5) {
    writeStartTag(name, empty,
                  attribute(name1, value1) + attribute(name2, value2) + attribute(name3, value3) +
                      attribute(name4, value4) + attribute(name5, value5));
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, const std::vector<std::wstring>& names,
                              const std::vector<std::wstring>& values) {
    std::wstring attributes;
    for (size_t i = 0; i < std::min(names.size(), values.size()); ++i) {
        attributes += attribute(names[i].c_str(), values[i].c_str());
    }
    writeStartTag(name, empty, attributes);
}

void CXMLWriter::writeStartTag(const wchar_t* name, bool empty, const std::wstring& attributes) {
    if (!name) return;
    // The indentation is taken before the depth goes up, and writeClosingTag() lowers the depth
    // before indenting, so both tags line up: an element started at depth 1 gets one tab before
    // each.
    write(indentation() + L'<' + name + attributes + (empty ? L" />" : L">"));
    if (!empty) ++m_depth;
    m_textWrittenLast = false;
}

void CXMLWriter::writeComment(const wchar_t* text) {
    if (!text) return;
    write(L"<!--");
    // Escaping keeps a "-->" inside the text from ending the comment, since it goes out as
    // "--&gt;". This also counts as text for a closing tag that follows.
    writeText(text);
    write(L"-->");
}

void CXMLWriter::writeClosingTag(const wchar_t* name) {
    if (!name || !m_file) return;
    --m_depth;
    if (!m_textWrittenLast) write(indentation());
    write(L"</" + std::wstring(name) + L'>');
    m_file->flush();
    m_textWrittenLast = false;
}

void CXMLWriter::writeText(const wchar_t* text) {
    if (!text) return;
    write(escape(text));
    m_textWrittenLast = true;
}

void CXMLWriter::writeLineBreak() {
    write(L"\n");
}

std::wstring CXMLWriter::indentation() const {
    // Surplus closing tags can take the depth below zero, and a negative count would convert to a
    // huge length.
    return std::wstring(std::max(m_depth, 0), L'\t');
}

void CXMLWriter::write(std::wstring_view text) {
    if (m_file) m_file->write(text.data(), static_cast<int32_t>(text.size() * sizeof(wchar_t)));
}

}  // namespace kelvor::io

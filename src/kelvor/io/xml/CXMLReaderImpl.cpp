/*
 * Parses XML one node at a time. The constructor decodes the whole source into m_document, and
 * each read() takes the next node off the front of m_rest, a view into that text. read() separates
 * text from markup, and parseMarkup() picks the parser for each kind of markup. The results stay
 * in m_nodeType, m_nodeString and m_attributes, which the getters expose directly, so a returned
 * string must be copied if it is needed after the next read().
 */
#include "kelvor/core/strings/Strings.h"
#include "kelvor/core/strings/fast_atof.h"
#include "kelvor/io/IVuvARUReader.h"
#include "kelvor/io/xml/Entities.h"
#include "kelvor/io/xml/TextDecoding.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kelvor::io {
namespace {

/// Up to this many blanks between tags are a line break and no node. Longer runs, such as indentation, are text.
constexpr size_t MaxIgnoredWhitespace = 2;

constexpr auto isWhitespace = [](auto c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };

template <class Char>
bool startsWith(std::basic_string_view<Char> text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

// Works in a single pass and does not look again at a character that came from an entity:
// "&amp;lt;" becomes "&lt;", not "<".
template <class Char>
std::basic_string<Char> replaceEntities(std::basic_string_view<Char> text) {
    std::basic_string<Char> result;
    for (size_t ampersand; (ampersand = text.find('&')) != text.npos;) {
        result.append(text.substr(0, ampersand));
        text.remove_prefix(ampersand);
        // The fallback for an ampersand that starts no known entity. It is kept as it is, and the
        // loop still advances by one character, so "&#65;" comes through unchanged.
        SXMLEntity match{'&', "&"};
        for (const SXMLEntity& entity : XMLReadEntities) {
            if (startsWith(text, entity.text)) match = entity;
        }
        result += match.character;
        text.remove_prefix(match.text.size());
    }
    return result.append(text);
}

std::string narrow(const char* text) {
    return text;
}

std::string narrow(const wchar_t* text) {
    return core::stringw2stringc(text);
}

template <class Char>
class CXMLReaderImpl final : public IVuvARUReader<Char> {
public:
    // The source is read to the end here and not kept, so it need not outlive the constructor.
    explicit CXMLReaderImpl(IFileReadCallBack& source) : m_document(readText<Char>(source)), m_rest(m_document.text) {}

    bool read() override {
        // An element such as <a/> is reported as a start and then as an end. beginTag() clears the
        // flag, so this happens once, and m_nodeString still holds the name.
        if (m_isEmptyElement) {
            beginTag(XML_NODE_ELEMENT_END);
            return true;
        }

        const View text = takeUntil([](Char c) { return c == '<'; });
        // Text after the last tag is dropped, and the getters go on describing the previous node.
        if (m_rest.empty()) return false;
        // The two blanks of "\r\n" are skipped, while the three of "\n\t\t" make a text node. In
        // that case the '<' stays in m_rest for the next read().
        if (text.size() > MaxIgnoredWhitespace || !std::all_of(text.begin(), text.end(), isWhitespace)) {
            m_nodeType = XML_NODE_TEXT;
            m_nodeString = replaceEntities(text);
        } else {
            parseMarkup();
        }
        return true;
    }

    bool readToNextElement() override {
        while (read()) {
            if (m_nodeType == XML_NODE_ELEMENT) return true;
        }
        return false;
    }

    int32_t getAttributeCount() const override { return static_cast<int32_t>(m_attributes.size()); }

    const Char* getAttributeName(int32_t index) const override {
        return hasAttribute(index) ? m_attributes[index].name.c_str() : nullptr;
    }

    const Char* getAttributeValue(int32_t index) const override {
        return hasAttribute(index) ? m_attributes[index].value.c_str() : nullptr;
    }

    const Char* getAttributeValue(const Char* name) const override {
        if (!name) return nullptr;
        // If a name occurs twice, the first one wins.
        for (const SAttribute& attribute : m_attributes) {
            if (attribute.name == name) return attribute.value.c_str();
        }
        return nullptr;
    }

    const Char* getAttributeValueSafe(const Char* name) const override {
        static constexpr Char Empty[1] = {};
        const Char* value = getAttributeValue(name);
        return value ? value : Empty;
    }

    float getAttributeValueAsFloat(const Char* name) const override {
        // A missing attribute is parsed as an empty string, whereas the overload by index returns
        // 0 without parsing.
        return platform::parseFloat(narrow(getAttributeValueSafe(name)).c_str());
    }

    float getAttributeValueAsFloat(int32_t index) const override {
        return hasAttribute(index) ? core::fast_atof(narrow(getAttributeValue(index)).c_str()) : 0;
    }

    int32_t getAttributeValueAsInt(const Char* name) const override {
        // The value passes through a float, which holds every whole number exactly only up to
        // 16777216.
        return platform::toInt(getAttributeValueAsFloat(name));
    }

    int32_t getAttributeValueAsInt(int32_t index) const override {
        return platform::toInt(getAttributeValueAsFloat(index));
    }

    E_XML_NODE_TYPE getNodeType() const override { return m_nodeType; }
    // Name and data share one string; the node type tells which of them it is.
    const Char* getNodeName() const override { return m_nodeString.c_str(); }
    const Char* getNodeData() const override { return m_nodeString.c_str(); }
    bool isEmptyElement() const override { return m_isEmptyElement; }
    E_TEXT_FORMAT getSourceFormat() const override { return m_document.sourceFormat; }
    E_TEXT_FORMAT getParserFormat() const override {
        return sizeof(Char) == 1 ? TEXT_FORMAT_UTF8 : TEXT_FORMAT_UTF32_LE;
    }

private:
    using String = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    struct SAttribute {
        String name;
        String value;
    };

    bool hasAttribute(int32_t index) const { return index >= 0 && index < getAttributeCount(); }

    // These four stop at the end of the text, so a construct that is never closed simply ends the document.
    Char peek() const { return m_rest.empty() ? 0 : m_rest.front(); }
    void skip(size_t count) { m_rest.remove_prefix(std::min(count, m_rest.size())); }

    template <class Predicate>
    View takeUntil(Predicate stop) {
        const View taken = m_rest.substr(0, std::find_if(m_rest.begin(), m_rest.end(), stop) - m_rest.begin());
        skip(taken.size());
        return taken;
    }

    /// Also consumes the delimiter.
    View takeThrough(Char delimiter) {
        const View taken = takeUntil([delimiter](Char c) { return c == delimiter; });
        skip(1);
        return taken;
    }

    // Only start and end tags come through here. Other nodes leave the last tag's attributes in
    // place.
    void beginTag(E_XML_NODE_TYPE type) {
        m_nodeType = type;
        m_isEmptyElement = false;
        m_attributes.clear();
    }

    void parseMarkup() {
        // Removes the '<' at which read() stopped; the parsers below start just after it.
        skip(1);
        if (peek() == '/') {
            beginTag(XML_NODE_ELEMENT_END);
            skip(1);
            m_nodeString = takeThrough('>');
        } else if (peek() == '?') {
            m_nodeType = XML_NODE_UNKNOWN;
            takeThrough('>');
        } else if (startsWith(m_rest, "![")) {
            // Tested before the plain '!', which would otherwise take a CDATA section for a
            // comment.
            parseCData();
        } else if (peek() == '!') {
            parseComment();
        } else {
            parseElementStart();
        }
    }

    void parseElementStart() {
        beginTag(XML_NODE_ELEMENT);
        m_nodeString = takeUntil([](Char c) { return c == '>' || isWhitespace(c); });
        // In "<br/>" the name runs up to the '>' and takes the slash with it. The slash is cut off
        // here and remembered for m_isEmptyElement.
        const bool slashEndsName = m_nodeString.ends_with('/');
        if (slashEndsName) m_nodeString.pop_back();

        // A slash inside a quoted value, as in href="a/b", does not end the loop, because
        // parseAttribute() consumes the whole value.
        while (!m_rest.empty() && peek() != '>' && peek() != '/') {
            if (isWhitespace(peek())) {
                skip(1);
            } else {
                parseAttribute();
            }
        }
        // A tag cut off by the end of the text does not count as empty, or the next read() would
        // report an end for it.
        m_isEmptyElement = !m_rest.empty() && (slashEndsName || peek() == '/');
        takeThrough('>');
    }

    void parseAttribute() {
        const View name = takeUntil([](Char c) { return c == '=' || isWhitespace(c); });
        // Passes over the '=' and any blanks around it, so name = "v" reads the same as name="v".
        takeUntil([](Char c) { return c == '"' || c == '\''; });
        const Char quote = peek();
        skip(1);
        // Only the kind of quote that opened the value closes it, so 'say "hi"' keeps its double
        // quotes.
        const View value = takeUntil([quote](Char c) { return c == quote; });
        // A value that is never closed drops its attribute.
        if (m_rest.empty()) return;
        skip(1);
        m_attributes.push_back({String(name), replaceEntities(value)});
    }

    void parseComment() {
        constexpr size_t Opening = std::string_view("!--").size();
        constexpr size_t Closing = std::string_view("--").size();

        // Angle brackets nest, so that a tag can be commented out and a document type can hold declarations.
        int32_t depth = 1;
        // The depth starts at 1 for the '<' already taken. In "<!-- <b> -->" it rises to 2 at
        // "<b", falls to 1 at the next '>' and reaches 0 at the last. It is captured by reference
        // because std::find_if may copy its predicate.
        const View body = takeUntil([&depth](Char c) {
            depth += (c == '<') - (c == '>');
            return depth == 0;
        });
        skip(1);
        m_nodeType = XML_NODE_COMMENT;
        // The body "!-- hi --" has 9 characters, of which the 4 from offset 3 are kept: " hi ".
        m_nodeString = body.size() > Opening + Closing ? body.substr(Opening, body.size() - Opening - Closing) : View();
    }

    void parseCData() {
        static constexpr Char Terminator[] = {']', ']', '>', 0};
        skip(std::string_view("![CDATA[").size());
        const size_t end = m_rest.find(Terminator);
        m_nodeType = XML_NODE_CDATA;
        // The contents are taken as they stand, without replacing entities.
        m_nodeString = end == View::npos ? View() : m_rest.substr(0, end);
        // Without a terminator, end is npos and skip() stops at the end of the text. The node is
        // still reported, with empty data, and the next read() returns false.
        skip(end);
        skip(View(Terminator).size());
    }

    // Must stay declared before m_rest, which is initialized from it, and must not change while
    // that view is in use.
    const SDecodedText<Char> m_document;
    View m_rest;  ///< What has not been parsed yet.
    E_XML_NODE_TYPE m_nodeType = XML_NODE_NONE;
    String m_nodeString;
    bool m_isEmptyElement = false;
    std::vector<SAttribute> m_attributes;
};

// A null file gives a null reader. A file that cannot be read completely gives a reader whose
// first read() returns false.
template <class Char>
boost::intrusive_ptr<IVuvARUReader<Char>> createReader(IReadFile* file) {
    if (!file) return nullptr;
    CVuvARUFileReadCallBack source(file);
    return makeRef<CXMLReaderImpl<Char>>(source);
}

}  // namespace

boost::intrusive_ptr<IXMLReader> createIXMLReader(IReadFile* file) {
    return createReader<wchar_t>(file);
}

boost::intrusive_ptr<IXMLReaderUTF8> createIXMLReaderUTF8(IReadFile* file) {
    return createReader<char>(file);
}

}  // namespace kelvor::io

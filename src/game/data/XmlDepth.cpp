#include "game/data/XmlDepth.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

// The XML library reads a document by recursion, one level of the stack an element. To know the depth before it
// starts, this walk reads the text as the library does, step for step, but keeps the open elements in a list. Where the
// library gives up on a text, so does the walk: the library goes no deeper there either.

namespace GameCommon {

namespace {

constexpr unsigned char kLead0 = 0xef, kLead1 = 0xbb, kLead2 = 0xbf;

class DepthWalk {
public:
    DepthWalk(const char* text, TiXmlEncoding encoding, int limit, bool countEmpty)
        : m_p(text), m_encoding(encoding), m_limit(limit), m_countEmpty(countEmpty) {}

    int run() {
        document();
        return m_deepest;
    }

private:
    enum class Node { None, Declaration, Comment, Data, Unknown, Element };

    static bool isWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r'; }
    static bool isAlpha(unsigned char c) { return c < 127 ? std::isalpha(c) != 0 : true; }
    static bool isAlphaNum(unsigned char c) { return c < 127 ? std::isalnum(c) != 0 : true; }
    int lower(int v) const {
        if (m_encoding == TIXML_ENCODING_UTF8) return v < 128 ? std::tolower(v) : v;
        return std::tolower(v);
    }

    bool equal(const char* p, const char* tag, bool ignoreCase) const {
        if (!p || !*p) return false;
        if (ignoreCase) {
            while (*p && *tag && lower(*p) == lower(*tag)) ++p, ++tag;
        } else {
            while (*p && *tag && *p == *tag) ++p, ++tag;
        }
        return *tag == 0;
    }

    const char* skipWhite(const char* p) const {
        if (!p || !*p) return nullptr;
        if (m_encoding == TIXML_ENCODING_UTF8) {
            while (*p) {
                const auto* u = reinterpret_cast<const unsigned char*>(p);
                if (u[0] == kLead0 &&
                    ((u[1] == kLead1 && u[2] == kLead2) || (u[1] == 0xbf && (u[2] == 0xbe || u[2] == 0xbf)))) {
                    p += 3;
                    continue;
                }
                if (!isWhite(*p)) break;
                ++p;
            }
        } else {
            while (*p && isWhite(*p)) ++p;
        }
        return p;
    }

    /// One character of text: a multibyte one in UTF-8 is taken whole, whatever its bytes, and an entity as the
    /// library decodes it; null where the library gives up.
    const char* step(const char* p) const {
        const int length =
            m_encoding == TIXML_ENCODING_UTF8 ? TiXmlBase::utf8ByteTable[static_cast<unsigned char>(*p)] : 1;
        if (length == 1 && *p == '&') return entity(p, nullptr);
        return length == 0 ? nullptr : p + length;
    }

    /// An entity from its '&', as the library reads it: a numeric one runs to the next ';' anywhere on and is good
    /// when the characters just before that ';' are digits back to an 'x' (or a '#'), whatever lies between the 'x'
    /// and the '&'; a named one is one of five; any other '&' is passed alone. `value` receives the character in a
    /// one-byte encoding, and `known` whether there was one (the library keeps nothing of an '&' that starts no
    /// entity). Null for a numeric entity that is not good.
    static const char* entity(const char* p, char* value, bool* known = nullptr) {
        if (known) *known = true;
        if (p[1] == '#' && p[2]) {
            const bool hex = p[2] == 'x';
            if (hex && !p[3]) return nullptr;
            const char* q = std::strchr(p + (hex ? 3 : 2), ';');
            if (!q) return nullptr;
            const char* const next = q + 1;
            unsigned long code = 0, scale = 1;
            for (--q; *q != (hex ? 'x' : '#'); --q) {
                unsigned long digit = 0;
                if (*q >= '0' && *q <= '9') {
                    digit = static_cast<unsigned long>(*q - '0');
                } else if (hex && *q >= 'a' && *q <= 'f') {
                    digit = static_cast<unsigned long>(*q - 'a' + 10);
                } else if (hex && *q >= 'A' && *q <= 'F') {
                    digit = static_cast<unsigned long>(*q - 'A' + 10);
                } else {
                    return nullptr;
                }
                code += scale * digit;
                scale *= hex ? 16 : 10;
            }
            if (value) *value = static_cast<char>(code);
            return next;
        }
        static constexpr struct {
            const char* text;
            char character;
        } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& named : kEntities) {
            if (std::strncmp(p, named.text, std::strlen(named.text)) == 0) {
                if (value) *value = named.character;
                return p + std::strlen(named.text);
            }
        }
        if (known) *known = false;
        return p + 1;
    }

    /// Text up to `end`, which is passed; null when the text ends there or before.
    const char* readText(const char* p, const char* end, bool condense) const {
        if (condense) p = skipWhite(p);
        while (p && *p && !equal(p, end, false)) p = condense && isWhite(*p) ? p + 1 : step(p);
        if (p && *p) p += std::strlen(end);
        return p && *p ? p : nullptr;
    }

    static const char* readName(const char* p, std::string_view* name) {
        if (!p || !*p || !(isAlpha(static_cast<unsigned char>(*p)) || *p == '_')) return nullptr;
        const char* start = p;
        while (*p && (isAlphaNum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.' || *p == ':'))
            ++p;
        if (name) *name = std::string_view(start, static_cast<std::size_t>(p - start));
        return p;
    }

    /// An attribute; `value` receives its value as the library stores it, for the declaration's encoding.
    const char* attribute(const char* p, std::string* value = nullptr, std::string_view* name = nullptr) const {
        p = skipWhite(p);
        if (!p || !*p) return nullptr;
        p = readName(p, name);
        if (!p || !*p) return nullptr;
        p = skipWhite(p);
        if (!p || !*p || *p != '=') return nullptr;
        p = skipWhite(p + 1);
        if (!p || !*p) return nullptr;
        if (*p == '\'' || *p == '"') {
            const char quote[] = {*p, 0};
            const char* start = p + 1;
            p = readText(start, quote, false);
            if (value && p) *value = decoded(start, p - 1);
            return p;
        }
        // A value without quotes is taken byte for byte: no entity is decoded in it.
        const char* start = p;
        while (*p && !isWhite(*p) && *p != '/' && *p != '>') {
            if (*p == '\'' || *p == '"') return nullptr;
            ++p;
        }
        if (value) value->assign(start, p);
        return p;
    }

    /// A quoted value of a declaration, read byte by byte as the library reads it before the encoding is known: an
    /// entity becomes its character, and an '&' that starts none is dropped, not kept.
    static std::string decoded(const char* p, const char* end) {
        std::string value;
        while (p && p < end) {
            if (*p != '&') {
                value += *p++;
                continue;
            }
            char character = 0;
            bool known = false;
            p = entity(p, &character, &known);
            if (known) value += character;
        }
        return value;
    }

    Node identify(const char* p) const {
        p = skipWhite(p);
        if (!p || *p != '<') return Node::None;
        if (equal(p, "<?xml", true)) return Node::Declaration;
        if (equal(p, "<!--", false)) return Node::Comment;
        if (equal(p, "<![CDATA[", false)) return Node::Data;
        if (equal(p, "<!", false)) return Node::Unknown;
        if (isAlpha(static_cast<unsigned char>(p[1])) || p[1] == '_') return Node::Element;
        return Node::Unknown;
    }

    const char* declaration(const char* p, std::string* encoding) const {
        p = skipWhite(p);
        if (!p || !equal(p, "<?xml", true)) return nullptr;
        p += 5;
        while (p && *p) {
            if (*p == '>') return p + 1;
            p = skipWhite(p);
            if (equal(p, "version", true) || equal(p, "standalone", true)) {
                p = attribute(p);
            } else if (equal(p, "encoding", true)) {
                p = attribute(p, encoding);
            } else {
                while (p && *p && *p != '>' && !isWhite(*p)) ++p;
            }
        }
        return nullptr;
    }

    const char* leaf(Node kind, const char* p, std::string* encoding = nullptr) const {
        p = skipWhite(p);
        if (!p) return nullptr;
        switch (kind) {
        case Node::Declaration: return declaration(p, encoding);
        case Node::Comment:
            p += 4;
            while (*p && !equal(p, "-->", false)) ++p;
            return *p ? p + 3 : p;
        case Node::Data:
            p += 9;
            while (*p && !equal(p, "]]>", false)) ++p;
            return readText(p, "]]>", false);
        case Node::Unknown:
            ++p;
            while (*p && *p != '>') ++p;
            return *p == '>' ? p + 1 : p;
        default: return nullptr;
        }
    }

    /// An element's start tag, from its `<`: past the tag, with `open` telling whether content follows.
    const char* startTag(const char* p, std::string_view& name, bool& open) const {
        p = skipWhite(p);
        if (!p || *p != '<') return nullptr;
        p = readName(skipWhite(p + 1), &name);
        std::vector<std::string_view> names;
        while (p && *p) {
            p = skipWhite(p);
            if (!p) return nullptr;
            if (*p == '/') {
                open = false;
                return p[1] == '>' ? p + 2 : nullptr;
            }
            if (*p == '>') {
                open = true;
                return p + 1;
            }
            std::string_view attributeName;
            p = attribute(p, nullptr, &attributeName);
            // The library refuses an attribute named twice.
            if (!p || !*p || std::find(names.begin(), names.end(), attributeName) != names.end()) return nullptr;
            names.push_back(attributeName);
        }
        return nullptr;
    }

    /// An element and everything in it; null where the library would stop.
    const char* element(const char* p) {
        std::vector<std::string_view> open;
        const auto enter = [&](const char* at) -> const char* {
            std::string_view name;
            bool content = false;
            const char* next = startTag(at, name, content);
            if (m_countEmpty || !next || content) m_deepest = std::max(m_deepest, static_cast<int>(open.size()) + 1);
            if (!next || m_deepest > m_limit) return nullptr;
            if (content) {
                open.push_back(name);
                next = skipWhite(next);
            }
            return next;
        };
        p = enter(p);
        while (p && !open.empty()) {
            // The content of the innermost open element.
            if (!*p) return nullptr;
            if (*p != '<') {
                p = readText(p, "<", true);
                if (p) --p;
            } else if (equal(p, "</", false)) {
                const std::string end = "</" + std::string(open.back());
                if (!equal(p, end.c_str(), false)) return nullptr;
                p = skipWhite(p + end.size());
                if (!p || *p != '>') return nullptr;
                ++p;
                open.pop_back();
                if (open.empty()) return p;
            } else {
                const Node kind = identify(p);
                if (kind == Node::None) return nullptr;
                p = kind == Node::Element ? enter(p) : leaf(kind, p);
            }
            p = skipWhite(p);
        }
        return p;
    }

    void document() {
        // A byte-order mark counts only as the very first bytes.
        if (m_encoding == TIXML_ENCODING_UNKNOWN) {
            const auto* u = reinterpret_cast<const unsigned char*>(m_p);
            if (u[0] == kLead0 && u[1] == kLead1 && u[2] == kLead2) m_encoding = TIXML_ENCODING_UTF8;
        }
        const char* p = skipWhite(m_p);
        while (p && *p) {
            const Node kind = identify(p);
            if (kind == Node::None) break;
            std::string encoding;
            p = kind == Node::Element ? element(p) : leaf(kind, p, &encoding);
            if (m_deepest > m_limit) return;
            // The first declaration decides the encoding of the rest, as it does for the library.
            if (m_encoding == TIXML_ENCODING_UNKNOWN && kind == Node::Declaration) {
                // The library compares the value as a C string: a decoded zero ends it.
                const char* const name = encoding.c_str();
                if (!*name || equal(name, "UTF-8", true) || equal(name, "UTF8", true))
                    m_encoding = TIXML_ENCODING_UTF8;
                else
                    m_encoding = TIXML_ENCODING_LEGACY;
            }
            p = skipWhite(p);
        }
    }

    const char* m_p;
    TiXmlEncoding m_encoding;
    int m_limit;
    bool m_countEmpty;
    int m_deepest = 0;
};

}  // namespace

int ParsedElementDepth(std::string_view text, int encoding, int limit, bool countEmpty) {
    return DepthWalk(text.data(), static_cast<TiXmlEncoding>(encoding), limit, countEmpty).run();
}

}  // namespace GameCommon

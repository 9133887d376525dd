/*
 * Rebuilds an attribute container from XML in one forward pass. Group tags push and pop the
 * container's current group, and other elements become attributes of whichever group is open at
 * that moment. The element's tag gives the kind, and its XML attributes give the name and value.
 */
#include "kelvor/io/CXMLAttributesReader.h"

#include "kelvor/core/strings/Strings.h"
#include "kelvor/io/IAttributes.h"

#include <algorithm>

namespace kelvor::io {
namespace {

constexpr std::wstring_view GroupTag = L"group";

/// Writing and destroying a container recurse once for each level.
constexpr int32_t MaxGroupDepth = 256;

// Searches the same name table that the writer takes its tags from, so a renamed kind no longer
// matches older files.
E_ATTRIBUTE_KIND kindOfTag(std::wstring_view tag) {
    for (int32_t value = 0; value < ATTRIBUTE_KIND_COUNT; ++value) {
        const auto kind = static_cast<E_ATTRIBUTE_KIND>(value);
        if (tag == getAttributeKindName(kind)) return kind;
    }
    return ATTRIBUTE_UNKNOWN;
}

std::string nameOfElement(const IXMLReader& reader) {
    return core::stringw2stringc(reader.getAttributeValue(L"name"));
}

std::vector<std::wstring> readEntries(const IXMLReader& reader) {
    // Each entry is an XML attribute, so an honest count is never larger than their number.
    const int32_t count = std::min(reader.getAttributeValueAsInt(L"count"), reader.getAttributeCount());
    std::vector<std::wstring> entries;
    // A negative count skips the loop and gives an empty array.
    for (int32_t i = 0; i < count; ++i) {
        entries.emplace_back(reader.getAttributeValueSafe((L"value" + core::int2stringw(i)).c_str()));
    }
    return entries;
}

void readAttribute(const IXMLReader& reader, IAttributes& attributes) {
    const std::string name = nameOfElement(reader);
    // Arrays stand apart because their entries are spread over `value0`, `value1` and so on
    // instead of one `value`.
    switch (const E_ATTRIBUTE_KIND kind = kindOfTag(reader.getNodeName())) {
    case ATTRIBUTE_STRINGW_ARRAY: attributes.addArray(name.c_str(), readEntries(reader)); break;
    // An object of the run that wrote the file cannot be found again, and an address must never come from one.
    case ATTRIBUTE_LIGHT:
    case ATTRIBUTE_USER_POINTER:
    case ATTRIBUTE_UNKNOWN: break;
    default: attributes.addStringAs(kind, name.c_str(), reader.getAttributeValueSafe(L"value"));
    }
}

}  // namespace

CXMLAttributesReader::CXMLAttributesReader(boost::intrusive_ptr<IXMLReader> reader, bool mustStandOnElement,
                                           const wchar_t* elementName)
    : m_reader(std::move(reader)),
      m_mustStandOnElement(mustStandOnElement),
      m_elementName(elementName ? elementName : L"attributes") {}

bool CXMLAttributesReader::read(IAttributes* attributes) {
    if (!attributes) return false;
    // Cleared before the checks, so a refused read also leaves the container empty.
    attributes->clear();
    if (!m_reader || (m_mustStandOnElement && m_reader->getNodeName() != m_elementName)) return false;

    int32_t depth = 0;
    // Without the standing check, the default holder's own opening tag passes through here and is
    // skipped as an unknown kind.
    while (m_reader->read()) {
        const std::wstring_view tag = m_reader->getNodeName();
        const E_XML_NODE_TYPE node = m_reader->getNodeType();
        if (node == XML_NODE_ELEMENT && tag == GroupTag) {
            // Level 256 is still accepted and level 257 ends the read, keeping what was added
            // before it.
            if (++depth > MaxGroupDepth) return false;
            attributes->push(nameOfElement(*m_reader).c_str());
        } else if (node == XML_NODE_ELEMENT) {
            readAttribute(*m_reader, *attributes);
        } else if (node == XML_NODE_ELEMENT_END && tag == m_elementName) {
            break;
        } else if (node == XML_NODE_ELEMENT_END && tag == GroupTag && depth > 0) {
            // The depth test ignores a stray closing tag, which would otherwise pop a group that
            // this read did not push.
            --depth;
            attributes->pop();
        }
    }
    return true;
}

}  // namespace kelvor::io

/*
 * Writes a container as XML by walking its groups depth first. The walk has no node handles: it
 * moves the container's own current group down and back up, so the container is changed during
 * writing but ends where it began. Within a group, attributes come before child groups.
 */
#include "kelvor/io/CXMLAttributesWriter.h"

#include "kelvor/core/strings/Strings.h"
#include "kelvor/io/IAttributes.h"

namespace kelvor::io {
namespace {

void writeAttribute(IXMLWriter& writer, const IAttribute& attribute) {
    // Names and values are parallel lists, so both must grow together, which `add` ensures.
    std::vector<std::wstring> names{L"name"};
    std::vector<std::wstring> values{core::stringc2stringw(attribute.getName())};
    const auto add = [&](std::wstring name, std::wstring value) {
        names.push_back(std::move(name));
        values.push_back(std::move(value));
    };

    if (attribute.getType() == ATTRIBUTE_STRINGW_ARRAY) {
        const std::vector<std::wstring> entries = attribute.getArray();
        // Two entries "a" and "b" become `count="2" value0="a" value1="b"`; the reader needs the
        // count to know where to stop.
        add(L"count", std::to_wstring(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) add(L"value" + std::to_wstring(i), entries[i]);
    } else {
        add(L"value", attribute.getStringW());
    }
    writer.writeElement(attribute.getTypeString(), true, names, values);
    writer.writeLineBreak();
}

void writeGroup(IXMLWriter& writer, IAttributes& attributes) {
    const std::wstring name = core::stringc2stringw(attributes.getGroupName());
    // A group without a name gets no tags, and its contents land directly in the enclosing
    // element.
    if (!name.empty()) {
        writer.writeElement(L"group", false, L"name", name.c_str());
        writer.writeLineBreak();
    }
    for (uint32_t i = 0; i < attributes.getAttributeCount(); ++i) writeAttribute(writer, *attributes.getAttribute(i));
    for (uint32_t i = 0; i < attributes.getGroupsCount(); ++i) {
        attributes.setGroup(i);
        writeGroup(writer, attributes);
        // Must undo `setGroup` before the loop condition runs again, since the count and the index
        // refer to the current group.
        attributes.pop();
    }
    if (!name.empty()) {
        writer.writeClosingTag(L"group");
        writer.writeLineBreak();
    }
}

}  // namespace

CXMLAttributesWriter::CXMLAttributesWriter(boost::intrusive_ptr<IXMLWriter> writer, bool writeHeader,
                                           const wchar_t* elementName)
    : m_writer(std::move(writer)),
      m_writeHeader(writeHeader),
      m_elementName(elementName ? elementName : L"attributes") {}

bool CXMLAttributesWriter::write(IAttributes* attributes) {
    if (!m_writer || !attributes) return false;
    // The header has to precede the root element to be valid XML.
    if (m_writeHeader) m_writer->writeXMLHeader();
    m_writer->writeElement(m_elementName.c_str());
    m_writer->writeLineBreak();
    writeGroup(*m_writer, *attributes);
    m_writer->writeClosingTag(m_elementName.c_str());
    m_writer->writeLineBreak();
    return true;
}

}  // namespace kelvor::io

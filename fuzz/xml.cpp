// XML text in every encoding the reader takes, read node by node, element by element in its 8-bit and wide forms
// with each attribute asked for by name, and then as attributes: each attribute, in every
// group, is read as each kind, and the whole set is written out and read back as a saved scene or GUI would be. The
// game's loader parses the text from a buffer and, as the game opens a file, from the data folder, up to its depth
// limit, with its depth walk held to the depth that the parser builds.
#include "DataFolder.h"
#include "game/data/XmlDepth.h"
#include "game/data/XmlLoading.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/CXMLAttributesReader.h"
#include "kelvor/io/CXMLAttributesWriter.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IVuvARUReader.h"
#include "kelvor/io/xml/CXMLWriter.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

using namespace kelvor;
using namespace kelvor::io;

namespace {

/// The loader's depth walk must find the depth that the parser then builds, in each encoding, or it could let a deep
/// document through. Only texts that the parser can take without a deep recursion are parsed to compare.
void checkDepthAsParsed(std::string_view text) {
    constexpr int kShallow = 64;
    std::string padded(text);
    padded.append(4, '\0');
    for (const TiXmlEncoding encoding : {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8, TIXML_ENCODING_LEGACY}) {
        const int walked = GameCommon::ParsedElementDepth(padded, encoding, kShallow, true);
        if (walked > kShallow) continue;
        TiXmlDocument document;
        document.Parse(padded.c_str(), nullptr, encoding);
        int deepest = 0;
        std::vector<std::pair<const TiXmlNode*, int>> open = {{&document, 0}};
        while (!open.empty()) {
            const auto [node, depth] = open.back();
            open.pop_back();
            for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
                if (!child->ToElement()) continue;
                deepest = std::max(deepest, depth + 1);
                open.emplace_back(child, depth + 1);
            }
        }
        if (deepest != walked) __builtin_trap();
    }
}

/// Every attribute of the current group, as every kind.
void readEach(const IAttributes& attributes) {
    for (uint32_t i = 0; i < attributes.getAttributeCount(); ++i) {
        const auto index = static_cast<int32_t>(i);
        (void)attributes.getAttributeName(index);
        (void)attributes.getAttributeType(index);
        (void)attributes.getAttributeTypeString(index);
        (void)attributes.getInt(index);
        (void)attributes.getFloat(index);
        (void)attributes.getBool(index);
        (void)attributes.getColor(index);
        (void)attributes.getColorf(index);
        (void)attributes.getVector2di(index);
        (void)attributes.getVector3d(index);
        (void)attributes.getVector4d(index);
        (void)attributes.getPosition2d(index);
        (void)attributes.getRect(index);
        (void)attributes.getMatrix(index);
        (void)attributes.getQuaternion(index);
        (void)attributes.getBox3d(index);
        (void)attributes.getPlane3d(index);
        (void)attributes.getTriangle3d(index);
        (void)attributes.getLine2d(index);
        (void)attributes.getLine3d(index);
        (void)attributes.getString(index);
        (void)attributes.getStringW(index);
        (void)attributes.getArray(index);
        (void)attributes.getEnum(index);
        std::array<char, 16> text;
        attributes.getString(index, text);
        std::array<std::byte, 16> binary;
        attributes.getBinaryData(index, binary.data(), static_cast<int32_t>(binary.size()));
    }
}

/// The current group and the groups under it, down to a bounded depth; it ends in the group where it began.
void readGroups(IAttributes& attributes, int depth) {
    constexpr int kDeepestGroupRead = 16;
    readEach(attributes);
    if (depth == kDeepestGroupRead) return;
    for (uint32_t group = 0; group < attributes.getGroupsCount(); ++group) {
        attributes.setGroup(group);
        (void)attributes.getGroupName();
        readGroups(attributes, depth + 1);
        attributes.pop();
    }
}

/// Reads the attributes, and writes them back into `saved`; false when nothing was read.
bool readAttributes(const std::byte* bytes, size_t size, CMemoryWriteFile* saved) {
    const auto reader = createIXMLReader(createMemoryReadFile({bytes, bytes + size}, "fuzz.xml").get());
    if (!reader) return false;
    const auto attributes = makeRef<CAttributes>();
    CXMLAttributesReader(reader, false).read(attributes.get());
    readGroups(*attributes, 0);
    if (!saved) return true;
    CXMLAttributesWriter(makeRef<CXMLWriter>(saved), true).write(attributes.get());
    return true;
}

/// From element to element, as a reader of a file that knows its elements' names goes: each attribute asked for by
/// its name, as text and as each number, and one that no element has. Elements are counted as `read` meets them.
template <class Reader>
void readElementByElement(Reader& reader, size_t elements) {
    using Char = std::remove_cv_t<std::remove_pointer_t<decltype(reader.getNodeName())>>;
    static const Char none[] = {'n', 'o', 'n', 'e', 0};
    size_t found = 0;
    while (reader.readToNextElement()) {
        ++found;
        for (int index = 0; index < reader.getAttributeCount(); ++index) {
            const Char* name = reader.getAttributeName(index);
            if (reader.getAttributeValue(name) == nullptr) std::abort();
            (void)reader.getAttributeValueSafe(name);
            (void)reader.getAttributeValueAsInt(name);
            (void)reader.getAttributeValueAsFloat(index);
        }
        (void)reader.getAttributeValue(none);
        (void)reader.getAttributeValueSafe(none);
    }
    if (found != elements) std::abort();
}

/// The elements that `read` meets, node by node.
template <class Reader>
size_t elementsOf(Reader& reader) {
    size_t elements = 0;
    while (reader.read()) elements += reader.getNodeType() == XML_NODE_ELEMENT;
    return elements;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = reinterpret_cast<const std::byte*>(data);
    if (const auto reader = createIXMLReaderUTF8(createMemoryReadFile({bytes, bytes + size}, "fuzz.xml").get())) {
        while (reader->read()) {
            (void)reader->getNodeType();
            (void)reader->getNodeName();
            (void)reader->getNodeData();
            for (int index = 0; index < reader->getAttributeCount(); ++index) {
                (void)reader->getAttributeName(index);
                (void)reader->getAttributeValue(index);
            }
        }
    }
    // Element by element, in the 8-bit and the wide form, over as many elements as a walk node by node meets.
    if (const auto reader = createIXMLReaderUTF8(createMemoryReadFile({bytes, bytes + size}, "fuzz.xml").get())) {
        const auto again = createIXMLReaderUTF8(createMemoryReadFile({bytes, bytes + size}, "fuzz.xml").get());
        readElementByElement(*reader, elementsOf(*again));
    }
    if (const auto reader = createIXMLReader(createMemoryReadFile({bytes, bytes + size}, "fuzz.xml").get())) {
        const auto again = createIXMLReader(createMemoryReadFile({bytes, bytes + size}, "fuzz.xml").get());
        readElementByElement(*reader, elementsOf(*again));
    }
    const auto saved = makeRef<CMemoryWriteFile>();
    if (readAttributes(bytes, size, saved.get())) {
        readAttributes(reinterpret_cast<const std::byte*>(saved->getBuffer()),
                       static_cast<size_t>(saved->getBufferSize()), nullptr);
    }

    TiXmlDocument document;
    if (GameCommon::LoadFromBuffer(document, {reinterpret_cast<const char*>(data), size})) {
        for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) (void)node->Value();
    }
    writeDataFile("fuzz.xml", data, size);
    TiXmlDocument opened;
    (void)GameCommon::LoadFromFile(opened, "fuzz.xml");
    checkDepthAsParsed({reinterpret_cast<const char*>(data), size});
    return 0;
}

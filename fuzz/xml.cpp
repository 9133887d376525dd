// XML text in every encoding the reader takes, read node by node and then as attributes; and as the game's loader
// parses it, up to its depth limit.
#include "game/data/XmlLoading.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/io/CXMLAttributesReader.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IVuvARUReader.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace kelvor::io;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = reinterpret_cast<const std::byte*>(data);
    const auto file = [&] { return createMemoryReadFile({bytes, bytes + size}, "fuzz.xml"); };
    if (const auto reader = createIXMLReaderUTF8(file().get())) {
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
    if (auto reader = createIXMLReader(file().get())) {
        const auto attributes = kelvor::makeRef<CAttributes>();
        CXMLAttributesReader(reader, false).read(attributes.get());
        for (uint32_t index = 0; index < attributes->getAttributeCount(); ++index) {
            (void)attributes->getAttributeName(static_cast<int32_t>(index));
        }
    }
    TiXmlDocument document;
    if (GameCommon::LoadFromBuffer(document, {reinterpret_cast<const char*>(data), size})) {
        for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) (void)node->Value();
    }
    return 0;
}

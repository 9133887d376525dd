// XML text in every encoding the reader takes, read node by node and then as attributes; and as the game's loader
// parses it, up to its depth limit, with its depth walk held to the depth that the parser builds.
#include "game/data/XmlDepth.h"
#include "game/data/XmlLoading.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/io/CXMLAttributesReader.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IVuvARUReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

}  // namespace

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
    checkDepthAsParsed({reinterpret_cast<const char*>(data), size});
    return 0;
}

#include "game/data/XmlLoading.h"

#include "game/data/DataFiles.h"
#include "game/data/GameLog.h"
#include "game/data/KResource.h"
#include "game/data/XmlDepth.h"
#include "kelvor/io/CFileSystem.h"
#include "kelvor/io/NameMap.h"
#include "platform/Bytes.h"
#include "platform/Folders.h"

#include <tinyxml.h>

namespace GameCommon {

namespace {

/// XML files keep their whole path in either mode.
boost::intrusive_ptr<kelvor::io::CFile> openWholePath(const char* path) {
    if (isPackedMode()) return kelvor::io::CFileSystem::open(path, "rb");
    return kelvor::io::CFile::openPath(platform::dataFolder() + path, "rb", false);
}

/// Deeper documents are refused before parsing: the parser recurses once a level, and a phone's thread has a small
/// stack.
constexpr int MaxElementDepth = 256;
/// A multibyte character at the end of a text steps up to four bytes on, past its end; these zeros stop it there.
constexpr std::size_t kEndPadding = 4;

enum class Parsed { Whole, Failed, TooDeep };

/// Parses the text, whatever its line ends, once the depth that the parser would reach is known to be safe.
Parsed parse(TiXmlDocument& document, std::string_view text, int encoding) {
    document.Clear();
    document.ClearError();
    if (text.empty()) {
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return Parsed::Failed;
    }
    std::string copy;
    copy.reserve(text.size() + kEndPadding);
    for (size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '\r') {
            copy += text[index];
            continue;
        }
        copy += '\n';
        if (index + 1 < text.size() && text[index + 1] == '\n') ++index;
    }
    copy.append(kEndPadding, '\0');
    if (ParsedElementDepth(copy, encoding, MaxElementDepth) > MaxElementDepth) {
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return Parsed::TooDeep;
    }
    document.Parse(copy.c_str(), nullptr, static_cast<TiXmlEncoding>(encoding));
    return document.Error() ? Parsed::Failed : Parsed::Whole;
}

bool reportError(const TiXmlDocument& document, const char* path) {
    if (!document.Error()) return true;
    gameError("%s: %s at line %d", path, document.ErrorDesc(), document.ErrorRow());
    return false;
}

}  // namespace

bool LoadFromFile(TiXmlDocument& document, const char* path) {
    if (!path || !*path) return false;
    const auto load = [&](std::string_view text) {
        if (parse(document, text, TIXML_DEFAULT_ENCODING) == Parsed::TooDeep) {
            gameError("%s: elements nest deeper than %d levels", path, MaxElementDepth);
            return false;
        }
        return reportError(document, path);
    };
    if (const boost::intrusive_ptr<kelvor::io::CFile> file = openWholePath(path)) {
        std::vector<std::byte> contents = readRemaining(*file);
        if (contents.empty()) return reportError(document, path);
        if (isPackedMode()) kelvor::io::descrambleLeadingBytes(contents, 0);
        return load(platform::asText(contents));
    }
    const std::vector<char> member = KResource::getResource(ScriptPackFile, path);
    // The member's final zero byte is not text.
    return load(std::string_view(member.data(), member.empty() ? 0 : member.size() - 1));
}

bool LoadFromBuffer(TiXmlDocument& document, std::string_view text, int encoding) {
    return parse(document, text, encoding) == Parsed::Whole;
}

}  // namespace GameCommon

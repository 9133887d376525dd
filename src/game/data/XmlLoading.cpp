#include "game/data/XmlLoading.h"

#include "game/data/DataFiles.h"
#include "game/data/GameLog.h"
#include "game/data/KResource.h"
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

bool reportError(const TiXmlDocument& document, const char* path) {
    if (!document.Error()) return true;
    gameError("%s: %s at line %d", path, document.ErrorDesc(), document.ErrorRow());
    return false;
}

}  // namespace

bool LoadFromFile(TiXmlDocument& document, const char* path) {
    if (!path || !*path) return false;
    if (const boost::intrusive_ptr<kelvor::io::CFile> file = openWholePath(path)) {
        std::vector<std::byte> contents = readRemaining(*file);
        if (contents.empty()) return reportError(document, path);
        if (isPackedMode()) kelvor::io::descrambleLeadingBytes(contents, 0);
        LoadFromBuffer(document, platform::asText(contents));
        return reportError(document, path);
    }
    const std::vector<char> member = KResource::getResource(ScriptPackFile, path);
    // The member's final zero byte is not text.
    LoadFromBuffer(document, std::string_view(member.data(), member.empty() ? 0 : member.size() - 1));
    return reportError(document, path);
}

bool LoadFromBuffer(TiXmlDocument& document, std::string_view text, int encoding) {
    document.Clear();
    document.ClearError();
    if (text.empty()) {
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    std::string copy;
    copy.reserve(text.size());
    for (size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '\r') {
            copy += text[index];
            continue;
        }
        copy += '\n';
        if (index + 1 < text.size() && text[index + 1] == '\n') ++index;
    }
    document.Parse(copy.c_str(), nullptr, static_cast<TiXmlEncoding>(encoding));
    return !document.Error();
}

}  // namespace GameCommon

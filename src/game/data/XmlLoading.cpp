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

/// Deeper documents are refused before parsing: the parser recurses once a level, and a phone's thread has a small
/// stack.
constexpr int MaxElementDepth = 256;

/// Skips from `at` to just behind `end`, or to the end of the text.
size_t skipPast(std::string_view text, size_t at, std::string_view end) {
    const size_t found = text.find(end, at);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

/// Whether elements nest deeper than MaxElementDepth. Comments, sections of character data, declarations and quoted
/// attribute values hold no elements.
bool nestsTooDeeply(std::string_view text) {
    int depth = 0;
    for (size_t at = text.find('<'); at < text.size(); at = text.find('<', at)) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            at = skipPast(text, at + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at = skipPast(text, at + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            at = skipPast(text, at + 2, "?>");
        } else if (rest.starts_with("<!")) {
            at = skipPast(text, at + 2, ">");
        } else if (rest.starts_with("</")) {
            if (depth > 0) --depth;
            at = skipPast(text, at + 2, ">");
        } else {
            char quote = 0;
            char last = 0;
            for (++at; at < text.size(); ++at) {
                const char c = text[at];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
                last = c;
            }
            ++at;
            if (last != '/' && ++depth > MaxElementDepth) return true;
        }
    }
    return false;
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
        if (!LoadFromBuffer(document, text) && nestsTooDeeply(text)) {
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
    document.Clear();
    document.ClearError();
    if (text.empty()) {
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    if (nestsTooDeeply(text)) {
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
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

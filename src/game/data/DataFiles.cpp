/*
 * Resolves data paths and loads files according to one process-wide mode flag. readDataFile goes
 * through openDataFile and that through getFileName, and a name or file that cannot be had travels
 * back up as an empty result. The flag is consulted at each of these stages, so it has to keep its
 * value from the start of a read to its end.
 */
#include "game/data/DataFiles.h"

#include "kelvor/io/CFileSystem.h"
#include "kelvor/io/NameMap.h"
#include "platform/Bytes.h"
#include "platform/Folders.h"

#include <cstring>

namespace GameCommon {

namespace {

bool s_packedMode = true;

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Only a forward slash separates: "a/b.txt" gives "b.txt", and a path without one comes back
// whole.
const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

bool isPackedMode() {
    return s_packedMode;
}

void setPackedMode(bool packed) {
    s_packedMode = packed;
}

const char* getFileName(const char* path) {
    if (!path || !*path) return nullptr;
    const std::string_view text(path);
    // Fonts are stored loose in either mode.
    if (s_packedMode && !endsWith(text, "ttf") && !endsWith(text, "TTF")) return path;
    return baseName(path);
}

boost::intrusive_ptr<kelvor::io::CFile> openDataFile(const char* path) {
    const char* name = getFileName(path);
    if (!name) return nullptr;
    if (s_packedMode) return kelvor::io::CFileSystem::open(name, "rb");
    return kelvor::io::CFile::openPath(platform::dataFolder() + name, "rb", false);
}

std::optional<std::string> readDataFile(const char* path) {
    const boost::intrusive_ptr<kelvor::io::CFile> file = openDataFile(path);
    if (!file) return std::nullopt;
    const std::vector<std::byte> bytes = readRemaining(*file);
    std::string contents(platform::asText(bytes));
    if (s_packedMode) {
        // Works in place on the string's own buffer, so the length stays that of the file.
        kelvor::io::descrambleLeadingBytes(std::as_writable_bytes(std::span(contents.data(), contents.size())), 0);
    }
    return contents;
}

std::vector<std::byte> readRemaining(kelvor::io::CFile& file) {
    std::vector<std::byte> contents;
    std::byte buffer[16384];
    size_t count;
    // A short read does not end the loop; only a count of zero does, which the end of the file and
    // a read error both give.
    while ((count = std::fread(buffer, 1, sizeof buffer, file.getStream())) > 0) {
        contents.insert(contents.end(), buffer, buffer + count);
    }
    return contents;
}

bool isPlainFileName(std::string_view name) {
    // A view may carry a zero byte in its middle, where a C path would be cut short.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string getTablePath(std::string_view table, int language) {
    std::string path = "data/odsbinary/";
    path += table;
    // The sign is tested before the cast, which would turn -1 into a huge index. Language 2 makes
    // "items" into "data/odsbinary/items_DE.she"; 9 adds nothing.
    if (language >= 0 && static_cast<size_t>(language) < LanguageSuffixes.size()) path += LanguageSuffixes[language];
    path += ".she";
    return path;
}

}  // namespace GameCommon

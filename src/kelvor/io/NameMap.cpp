#include "kelvor/io/NameMap.h"

#include "kelvor/io/file/Names.h"

namespace kelvor::io {
namespace {

constexpr std::string_view Signature = "NAMEMAP1\n";

/// Its own inverse. It keeps the names from casual view and is no protection.
void scramble(std::span<std::byte> bytes, uint8_t parameter) {
    uint8_t key = parameter;
    for (std::byte& byte : bytes) {
        byte ^= std::byte{key};
        key = static_cast<uint8_t>(key * 5 + 59);
    }
}

std::string_view withoutFolder(std::string_view name, std::string_view folder) {
    if (folder.empty() || !name.starts_with(folder)) return name;
    const std::string_view rest = name.substr(folder.size());
    if (!rest.empty() && isPathSeparator(rest.front())) return rest.substr(1);
    return isPathSeparator(folder.back()) ? rest : name;
}

/// Every leading "./": a key made once must come out unchanged when made again, or no name would find it.
std::string_view withoutCurrentFolders(std::string_view name) {
    for (std::string_view rest = withoutFolder(name, "."); rest.size() < name.size(); rest = withoutFolder(name, "."))
        name = rest;
    return name;
}

}  // namespace

std::string makeNameMapKey(std::string_view name, std::string_view workingDirectory) {
    std::string key;
    for (const char c : withoutFolder(withoutCurrentFolders(name), workingDirectory)) {
        if (!isPathSeparator(c)) {
            key += c;
        } else if (!key.ends_with('/')) {
            key += '/';
        }
    }
    return toLowerAscii(key);
}

std::vector<std::byte> encodeNameMap(const NameMap& map, uint8_t parameter) {
    std::string text(Signature);
    for (const auto& [requested, stored] : map) text += requested + '\t' + stored + '\n';

    const auto plain = std::as_bytes(std::span(text));
    std::vector<std::byte> contents(plain.begin(), plain.end());
    scramble(contents, parameter);
    return contents;
}

std::optional<NameMap> decodeNameMap(std::span<const std::byte> contents, uint8_t parameter) {
    std::vector<std::byte> plain(contents.begin(), contents.end());
    scramble(plain, parameter);
    std::string_view text(reinterpret_cast<const char*>(plain.data()), plain.size());
    if (!text.starts_with(Signature)) return std::nullopt;
    text.remove_prefix(Signature.size());

    NameMap map;
    while (!text.empty()) {
        const size_t tab = text.find('\t');
        const size_t end = text.find('\n');
        if (end == std::string_view::npos || tab > end) return std::nullopt;
        map[makeNameMapKey(text.substr(0, tab))] = text.substr(tab + 1, end - tab - 1);
        text.remove_prefix(end + 1);
    }
    return map;
}

}  // namespace kelvor::io

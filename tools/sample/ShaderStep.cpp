/*
 * Loads the vertex and fragment sources into memory and packs them into one archive. The first
 * file that cannot be read ends the step before the archive is written.
 */
#include "tools/sample/Step.h"

namespace sample {

/// sample/shaders becomes shaders.pak, the zip archive that the engine mounts at start.
bool buildShaders(const Context& context) {
    std::vector<std::pair<std::string, std::vector<std::byte>>> members;
    const auto add = [&](std::string_view folder, const std::vector<std::filesystem::path>& files) {
        for (const auto& path : files) {
            std::string text;
            if (!context.read(path, text)) return false;
            const auto bytes = std::as_bytes(std::span(text));
            // The folder is part of the member's name, as in "shaders/" plus the file name.
            members.emplace_back(std::string(folder) + "/" + path.filename().string(),
                                 std::vector<std::byte>(bytes.begin(), bytes.end()));
        }
        return true;
    };
    if (!add("shaders", context.list("shaders", {".vert", ".frag"}))) return false;
    return context.writeArchive("shaders.pak", members);
}

}  // namespace sample

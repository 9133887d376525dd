#include "tools/pack/PakWriter.h"
#include "tools/sample/Step.h"

namespace sample {

/// sample/shaders becomes shaders.pak, which the engine mounts.
bool buildShaders(const Context& context) {
    std::vector<pack::PakMember> members;
    for (const auto& path : context.list("shaders", {".vert", ".frag"})) {
        std::string text;
        if (!context.read(path, text)) return false;
        const auto bytes = std::as_bytes(std::span(text));
        members.push_back({path.filename().string(), {bytes.begin(), bytes.end()}});
    }
    const std::vector<std::byte> archive = pack::writePak(members);
    if (archive.empty()) {
        context.error("sample/shaders: a file name is longer than 56 bytes");
        return false;
    }
    return context.write("shaders.pak", archive);
}

}  // namespace sample

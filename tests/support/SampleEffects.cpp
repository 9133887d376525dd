/*
 * Copies the sample's shaders into a folder, then compiles one effects source into a scene file
 * beside them.
 */
#include "support/SampleEffects.h"

#include "tools/effects/Parser.h"
#include "tools/scenefile/Scene.h"

#include <fstream>
#include <sstream>

namespace support {

namespace {

const std::filesystem::path SampleFolder = SOLLERAND_SAMPLE_DIR;

}  // namespace

std::string readSampleFile(const std::string& path) {
    // A file that does not open gives an empty string, as an empty one does.
    std::ifstream in(SampleFolder / path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool installSampleEffects(const std::filesystem::path& folder, const std::string& name, std::string* error) {
    std::string reason;
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(SampleFolder / "shaders")) {
        // Without overwriting, copy_file would throw when a second install meets the files of the
        // first.
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const std::string file = name + ".effects";
    effects::Parsed parsed = effects::parse(readSampleFile("effects/" + file), file);
    if (!parsed) reason = parsed.error;
    std::vector<std::byte> bytes;
    // An empty `reason` means no failure so far: a parse error skips the write, and a failure of
    // either step returns before the scene file is opened, with the shaders already copied.
    if (reason.empty()) {
        scenefile::Scene scene;
        scene.name = name;
        scene.effects = std::move(parsed.effects);
        bytes = scenefile::write(scene, &reason);
    }
    if (!reason.empty()) {
        if (error) *error = reason;
        return false;
    }
    std::ofstream out(folder / (name + ".zozi"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace support

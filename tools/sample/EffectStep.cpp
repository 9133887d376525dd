/*
 * Converts effect texts to scene files: each is read, parsed, put in a scene and serialised. A
 * file that fails is skipped while the rest are still tried, and the result is true only if all
 * succeed.
 */
#include "tools/effects/Parser.h"
#include "tools/sample/Step.h"
#include "tools/scenefile/Scene.h"

namespace sample {

bool writeEffectScenes(const Context& context, std::string_view folder, const std::filesystem::path& outputFolder) {
    bool ok = true;
    for (const auto& path : context.list(folder, {".effects"})) {
        std::string text;
        if (!context.read(path, text)) {
            ok = false;
            continue;
        }
        effects::Parsed parsed = effects::parse(text, path.string());
        if (!parsed) {
            context.error(parsed.error);
            ok = false;
            continue;
        }
        scenefile::Scene scene;
        scene.name = path.stem().string();
        scene.effects = std::move(parsed.effects);
        std::string error;
        const std::vector<std::byte> file = scenefile::write(scene, &error);
        // Empty bytes mean that serialising failed, with the reason in error.
        if (file.empty()) {
            context.error(path.string() + ": " + error);
            ok = false;
            continue;
        }
        // The write stands before && so that it still runs after an earlier failure.
        ok = context.write(outputFolder / (path.stem().string() + ".zozi"), file) && ok;
    }
    return ok;
}

/// Each sample/effects/X.effects becomes the scene file X.zozi, which holds its effects for the materials to name.
bool buildEffects(const Context& context) {
    // With an empty output folder the path is the bare file name, such as X.zozi.
    return writeEffectScenes(context, "effects", {});
}

}  // namespace sample

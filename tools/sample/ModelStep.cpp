#include "tools/sample/Models.h"
#include "tools/sample/Step.h"

namespace sample {

/// sample/models/*.model become the scene files under data/3d/: figures and the mount under char/ (the model and its
/// field animations are one file, also written as "<name>_field_ani.zozi"), props under object/, the arrow, the
/// shadow and the marks under effect/, and the battle's animated camera under etc/, where the battle looks for it.
bool buildModels(const Context& context) {
    bool ok = true;
    for (const auto& path : context.list("models", {".model"})) {
        std::string text;
        if (!context.read(path, text)) return false;
        std::vector<std::string> errors;
        const std::vector<models::Description> descriptions = models::parse(text, errors);
        for (const std::string& e : errors) context.error(path.string() + ":" + e);
        ok = ok && errors.empty();
        for (const models::Description& d : descriptions) {
            scenefile::Scene scene;
            std::string error;
            if (!models::build(d, scene, error)) {
                context.error(path.string() + ":" + std::to_string(d.line) + ": " + error);
                ok = false;
                continue;
            }
            const std::vector<std::byte> bytes = scenefile::write(scene, &error);
            if (bytes.empty()) {
                context.error(path.string() + ":" + std::to_string(d.line) + ": " + error);
                ok = false;
                continue;
            }
            const bool character = d.kind == "figure" || d.kind == "mount";
            const bool effect = d.kind == "arrow" || d.kind == "shadow" || d.kind == "mark" || d.kind == "burst";
            const std::string folder = character            ? "data/3d/char/"
                                       : effect             ? "data/3d/effect/"
                                       : d.kind == "camera" ? "data/3d/etc/"
                                                            : "data/3d/object/";
            ok = context.write(folder + d.name + ".zozi", bytes) && ok;
            if (character) ok = context.write(folder + d.name + "_field_ani.zozi", bytes) && ok;
        }
    }
    return ok;
}

}  // namespace sample

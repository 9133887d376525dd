#include "tools/sample/Step.h"
#include "tools/synth/Synthesizer.h"

namespace sample {

/// Each sound of sample/sounds/*.score becomes the WAV file that it names.
bool buildSounds(const Context& context) {
    bool ok = true;
    for (const auto& path : context.list("sounds", {".score"})) {
        std::string text;
        std::string error;
        if (!context.read(path, text)) {
            ok = false;
            continue;
        }
        const auto sounds = synth::parseScore(text, error);
        if (!sounds) {
            context.error(path.string() + ": " + error);
            ok = false;
            continue;
        }
        for (const synth::Sound& sound : *sounds) ok = context.write(sound.fileName, synth::renderWav(sound)) && ok;
    }
    return ok;
}

}  // namespace sample

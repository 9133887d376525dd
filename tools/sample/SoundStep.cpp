#include "tools/sample/Step.h"
#include "tools/synth/Synthesizer.h"

namespace sample {

/// Each sound of sample/sounds/*.score becomes the WAV file that it names, in data.pack, the zip archive that the
/// engine mounts once the game has started.
bool buildSounds(const Context& context) {
    std::vector<std::pair<std::string, std::vector<std::byte>>> members;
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
        for (const synth::Sound& sound : *sounds) members.emplace_back(sound.fileName, synth::renderWav(sound));
    }
    return context.writeArchive("data.pack", members) && ok;
}

}  // namespace sample

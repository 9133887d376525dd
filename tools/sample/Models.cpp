// The sample's model descriptions: reading them, the clips that the game names, and the builder of each kind.

#include "tools/sample/Models.h"
#include "tools/sample/ModelBuilder.h"

#include "game/characters/AnimationNames.h"

#include <sstream>

namespace sample::models {

namespace {

SColor parseColour(std::istringstream& in, bool& ok) {
    // If the line ends early, a missing number stays at -1 and fails the range test, so "10 20" is
    // refused.
    int r = -1, g = -1, bl = -1, a = 255;
    in >> r >> g >> bl;
    // A failed parse stores 0 in a, so the opaque default has to be put back.
    if (!(in >> a)) a = 255;
    ok = r >= 0 && r <= 255 && g >= 0 && g <= 255 && bl >= 0 && bl <= 255 && a >= 0 && a <= 255;
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(bl),
            static_cast<std::uint8_t>(a)};
}

}  // namespace

// The order gives each shot its second, and buildCamera takes the end from the count: three shots
// put AnimEnd at 2999 ms.
const std::vector<std::string>& BattleCameraClips() {
    static const std::vector<std::string> clips = {"cam_skill01", "cam_vuvodud_skill02", "cam_limitbreak"};
    return clips;
}

const std::vector<std::string>& FigureClips() {
    // The clips that the game plays by number, then a plain walk.
    static const std::vector<std::string> clips = [] {
        std::vector<std::string> names(CharacterDefine::Animation_NumToName.begin(),
                                       CharacterDefine::Animation_NumToName.end());
        // Added last, so that the game's clips keep their numbers as indexes, from which their
        // start times follow.
        names.emplace_back("walk");
        return names;
    }();
    return clips;
}

std::vector<Description> parse(const std::string& text, std::vector<std::string>& errors) {
    std::vector<Description> found;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Points into found, where a push_back may move the elements, so it is set anew after each
    // one.
    Description* current = nullptr;
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string key;
        // A blank or comment-only line is skipped and leaves the current model open.
        if (!(in >> key)) continue;
        if (key == "model") {
            Description d;
            // Kept for errors that turn up later, when the model is built or written.
            d.line = number;
            if (!(in >> d.kind >> d.name)) {
                errors.push_back(std::to_string(number) + ": a model needs a kind and a name");
                // Without this, the keys under a faulty model line would change the model before
                // it; as it is, each of them is reported instead.
                current = nullptr;
                continue;
            }
            found.push_back(std::move(d));
            current = &found.back();
            continue;
        }
        if (!current) {
            errors.push_back(std::to_string(number) + ": \"" + key + "\" before any model");
            continue;
        }
        if (key == "colour") {
            std::string part;
            in >> part;
            bool ok = false;
            const SColor colour = parseColour(in, ok);
            if (!ok) errors.push_back(std::to_string(number) + ": a colour is three or four numbers from 0 to 255");
            current->colours[part] = colour;
        } else if (key == "scale" || key == "bulk") {
            float value = 0;
            if (!(in >> value) || value <= 0 || value > 10) {
                errors.push_back(std::to_string(number) + ": " + key + " is a number above 0, at most 10");
            }
            (key == "scale" ? current->scale : current->bulk) = value;
        } else if (key == "weapon") {
            in >> current->weapon;
        } else if (key == "head") {
            in >> current->head;
        } else if (key == "event") {
            Description::Event event;
            // The time must stay inside the clip's own second: 1000 would land in the next clip. A
            // refused event is dropped.
            if (!(in >> event.clip >> event.ms >> event.name) || event.ms < 0 || event.ms >= kClipMs) {
                errors.push_back(std::to_string(number) + ": an event is a clip, 0 to 999 ms and a name");
                continue;
            }
            current->events.push_back(std::move(event));
        } else {
            errors.push_back(std::to_string(number) + ": unknown key \"" + key + "\"");
        }
    }
    return found;
}

bool build(const Description& description, scenefile::Scene& scene, std::string& error) {
    bool built = false;
    if (description.kind == "figure") {
        built = buildFigure(description, scene);
    } else if (description.kind == "mount") {
        built = buildMount(description, scene);
    } else if (description.kind == "camera") {
        built = buildCamera(description, scene);
    } else {
        // The remaining kinds all go here, and buildProp returns false for one it does not know,
        // so a new prop needs no case in this chain.
        built = buildProp(description, scene);
    }
    if (!built) error = "unknown kind \"" + description.kind + "\"";
    return built;
}

}  // namespace sample::models

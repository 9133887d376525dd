#pragma once

#include "tools/scenefile/Scene.h"

#include <map>
#include <string>
#include <vector>

/// The sample's models, made from short descriptions: a kind, colours and proportions. Figures are skinned low-poly
/// people and monsters: one mesh bound to the named bones with weights, bending at the joints, and every field and
/// battle clip; the rest are props with their own clips. Faces are shaded by one fixed light into their vertex colours.
namespace sample::models {

struct Description {
    std::string kind;  ///< figure, mount, camera, treasure_box, switch, save_point, portal, arrow, shadow, mark, burst
    std::string name;
    std::map<std::string, kelvor::video::SColor> colours;
    float scale = 1;
    float bulk = 1;      ///< Width of the body and limbs.
    std::string weapon;  ///< sword, staff, claws, none
    std::string head;    ///< round, horned, none
    /// Further animation events: a clip, milliseconds into it, the event's name.
    struct Event {
        std::string clip;
        int ms = 0;
        std::string name;
    };
    std::vector<Event> events;
    int line = 0;
};

/// Reads "key value..." lines; a blank line or a new "model" line ends a description. Mistakes go to `errors`
/// as "line: message".
std::vector<Description> parse(const std::string& text, std::vector<std::string>& errors);

/// The scene of a description, with its clips; false for a kind it does not know.
bool build(const Description& description, scenefile::Scene& scene, std::string& error);

/// The shots of the battle's animated camera, one second each: a state's camera ("cam_" and the clip, or "cam_",
/// the character and the clip) and the limit break's.
const std::vector<std::string>& BattleCameraClips();

/// The names of the clips every figure carries, in the order of their time ranges of one second each.
const std::vector<std::string>& FigureClips();

}  // namespace sample::models

#include "tools/sample/ModelBuilder.h"

#include <cmath>

namespace sample::models {

/// The battle's animated camera: a rig node that the battle puts on the acting combatant, and under it the camera
/// node, which looks along its -z axis with its y axis up. Each clip is one shot around the rig's origin.
bool buildCamera(const Description& d, scenefile::Scene& scene) {
    Builder b(scene, d.name);
    b.node("Root_Camera", "", {0, 0, 0});
    b.node("PlayerCamera_Default", "Root_Camera", {0, -600, 200});
    const std::vector<std::string> clips = BattleCameraClips();
    const float s = d.scale;
    // Where a shot looks: at the middle of a hero-sized figure; past the summoned creature, down on the ground
    // between it and the foes that it strikes, in the creature's own shot.
    const auto target = [s](const std::string& clip) {
        return (clip == "cam_skill01" ? vector3df(0, -300, 0) : vector3df(0, 0, 110)) * s;
    };
    // Where the eye stands in a shot: an angle about the rig (degrees from -y, the foes' side), a distance and a
    // height.
    const auto eye = [s](const std::string& clip, float t) {
        float angle = 0, distance = 600, height = 200;
        if (clip == "cam_skill01") {
            // The creature that a hero calls stands half as tall again as he does, in his place: the eye swings
            // behind it, far enough back that it fills no more than its share of the view, with the foes beyond.
            angle = 150 + 60 * t;
            distance = 1000;
            height = 450;
        } else if (clip == "cam_vuvodud_skill02") {
            distance = 700 - 400 * t;
            height = 150;
        } else {
            angle = 90 * t;
            height = 40 + 460 * t;
        }
        const float a = angle * 3.14159265f / 180;
        return vector3df(distance * std::sin(a), -distance * std::cos(a), height) * s;
    };
    b.move("PlayerCamera_Default", clips, eye);
    b.rotate("PlayerCamera_Default", clips, [&](const std::string& clip, float t) {
        const vector3df p = eye(clip, t);
        const vector3df to = target(clip) - p;
        const float horizontal = std::sqrt(to.x * to.x + to.y * to.y);
        const float pitch = std::atan2(-to.z, horizontal) * 180 / 3.14159265f;
        const float yaw = std::atan2(-to.x, to.y) * 180 / 3.14159265f;
        // Turned up from looking down to looking along +y, lowered by the pitch, then turned about z.
        return about(yaw, Z) * about(90 - pitch, X);
    });
    b.clips(clips);
    b.event(static_cast<std::int32_t>(clips.size()) * kClipMs - 1, "AnimEnd");
    b.finish();
    return true;
}

}  // namespace sample::models

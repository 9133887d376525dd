// The sample's figures and mounts: low-poly people and monsters skinned to the named bones, and the riding beast, with
// the clips that swing their limbs.

#include "tools/sample/ModelBuilder.h"

#include <algorithm>
#include <cmath>

namespace sample::models {

namespace {

/// How much a clip swings the legs and arms, bobs and leans, and lifts the weapon arm.
struct Motion {
    // Legs, arms, lean, breathe, strike, fall and turn are angles in degrees; cycles is how many
    // times the limbs swing within one clip. A field that motionOf leaves out keeps its default,
    // so a walking figure still breathes by 3.
    float legs = 0, arms = 0, cycles = 1, lean = 0, breathe = 3, strike = 0, fall = 0, turn = 0;
};

// The callbacks below ask for the motion again by clip name, so the limbs of one clip agree
// without shared state. A name with no case here gets the defaults: it stands and breathes.
Motion motionOf(const std::string& clip) {
    if (clip == "move" || clip == "walk") return {.legs = 30, .arms = 25, .cycles = 1, .lean = 5};
    if (clip == "run" || clip == "dash") return {.legs = 50, .arms = 45, .cycles = 2, .lean = 15};
    if (clip == "backdash" || clip == "bstep") return {.legs = 25, .arms = 10, .cycles = 1, .lean = -8};
    if (clip == "fstep" || clip == "lstep" || clip == "rstep") return {.legs = 20, .arms = 10, .cycles = 1};
    if (clip == "attack" || clip == "skill01" || clip == "skill02") return {.lean = 10, .strike = 110};
    if (clip == "battle_idle" || clip == "attack_ready_idle") return {.legs = 8, .arms = 15, .lean = 8, .breathe = 5};
    if (clip == "hurt") return {.lean = -20, .breathe = 0};
    if (clip == "die") return {.fall = 85};
    if (clip == "defence" || clip == "battle_dobal") return {.arms = 60, .breathe = 2};
    if (clip == "evade") return {.lean = -10, .turn = 30};
    if (clip == "talk") return {.arms = 20, .cycles = 2, .breathe = 4};
    return {};  // normal_idle: breathing only
}

}  // namespace

// Bones come first, then the skin, then the clips, since the mesh and the callbacks name the
// bones. A bone's place is relative to its parent but a mesh point is measured from the model's
// origin, so the two must be changed together: the elbow lies at 95 + 10 + 42 - 28 = 119 and the
// knee at 95 - 6 - 44 = 45, the heights of the limbs' middle rings.
bool buildFigure(const Description& d, scenefile::Scene& scene) {
    Builder b(scene, d.name);
    const float s = d.scale, w = d.bulk;
    const SColor skin = colourOf(d, "skin", {230, 190, 160, 255});
    const SColor body = colourOf(d, "body", {60, 90, 200, 255});
    const SColor legs = colourOf(d, "legs", {50, 50, 60, 255});
    const SColor hair = colourOf(d, "hair", {40, 30, 20, 255});
    const SColor metal = colourOf(d, "weapon", {200, 200, 210, 255});
    // The bones, in the bind pose: unturned, each at its place under its parent.
    b.node("Bip01", "", vector3df(0, 0, 95) * s);
    b.node("Bip01_Spine1", "Bip01", vector3df(0, 0, 10) * s);
    b.node("Bip01_Neck", "Bip01_Spine1", vector3df(0, 0, 48) * s);
    b.node("Bip01_Head", "Bip01_Neck", vector3df(0, 0, 4) * s);
    for (const auto& [side, x] : {std::pair{"R", -1.0f}, std::pair{"L", 1.0f}}) {
        const std::string p = std::string("Bip01_") + side;
        // Bulk widens the shoulders and hips but leaves the bones' lengths alone: at bulk 1.5 the
        // shoulder moves out from 26 to 39 while the upper arm stays 28 long.
        b.node(p + "_UpperArm", "Bip01_Spine1", vector3df(x * 26 * w, 0, 42) * s);
        b.node(p + "_Forearm", p + "_UpperArm", vector3df(0, 0, -28) * s);
        b.node(p + "_Hand", p + "_Forearm", vector3df(0, 0, -26) * s);
        b.node(p + "_Thigh", "Bip01", vector3df(x * 10 * w, 0, -6) * s);
        b.node(p + "_Calf", p + "_Thigh", vector3df(0, 0, -44) * s);
    }
    // The staff, the shield bone and the ground for the weapon to be laid down.
    b.node("Bone05", "Bip01_L_Hand", vector3df(0, 0, -10) * s);
    b.node("ground", "", {0, 0, 0});

    // One mesh over them: the trunk and each limb a tube whose rings at the joints belong half to either bone, so
    // that they bend there; the head, hands, feet and what they hold go with their bone alone.
    SkinnedMesh mesh(b);
    const auto bone = [&](const std::string& name) { return Influences{{name, 1}}; };
    const auto joint = [&](const std::string& upper, const std::string& lower) {
        return Influences{{upper, 0.5f}, {lower, 0.5f}};
    };
    mesh.tube({{vector3df(0, 0, 86) * s, vector3df(36 * w, 20 * w, 0) * s, bone("Bip01")},
               {vector3df(0, 0, 104) * s, vector3df(38 * w, 21 * w, 0) * s, joint("Bip01", "Bip01_Spine1")},
               {vector3df(0, 0, 152) * s, vector3df(40 * w, 22 * w, 0) * s, bone("Bip01_Spine1")}},
              {legs, body});
    mesh.box("Bip01_Neck", vector3df(0, 0, 153) * s, vector3df(12, 12, 6) * s, skin);
    const std::string head = "Bip01_Head";
    mesh.box(head, vector3df(0, 0, 170) * s, vector3df(24, 24, 26) * s, skin);
    if (d.head != "none") mesh.box(head, vector3df(0, 2, 182) * s, vector3df(26, 26, 6) * s, hair);  // behind, above
    mesh.box(head, vector3df(0, -13, 170) * s, vector3df(5, 4, 6) * s, {200, 120, 100, 255});  // the nose faces -y
    if (d.head == "horned") {
        mesh.box(head, vector3df(-10, 0, 187) * s, vector3df(4, 4, 14) * s, {240, 230, 200, 255});
        mesh.box(head, vector3df(10, 0, 187) * s, vector3df(4, 4, 14) * s, {240, 230, 200, 255});
    }
    for (const auto& [side, x] : {std::pair{"R", -1.0f}, std::pair{"L", 1.0f}}) {
        const std::string p = std::string("Bip01_") + side;
        // Both already carry the scale, so the vectors below multiply only their other parts by
        // it; scaling a whole vector again would push the limbs out twice.
        const float ax = x * 26 * w * s, lx = x * 10 * w * s;
        mesh.tube(
            {{vector3df(ax, 0, 149 * s), vector3df(10 * w, 10 * w, 0) * s, joint("Bip01_Spine1", p + "_UpperArm")},
             {vector3df(ax, 0, 119 * s), vector3df(9.5f * w, 9.5f * w, 0) * s, joint(p + "_UpperArm", p + "_Forearm")},
             {vector3df(ax, 0, 94 * s), vector3df(9 * w, 9 * w, 0) * s, joint(p + "_Forearm", p + "_Hand")}},
            {body, skin});
        const std::string hand = p + "_Hand";
        mesh.box(hand, vector3df(ax, 0, 88 * s), vector3df(8, 9, 10) * s, skin);
        // The side is a plain character pointer, so it is made a string first; == on the pointer
        // would compare addresses. The sword, 56 long about y = -30, reaches forward from -2 to
        // -58.
        if (std::string(side) == "R" && d.weapon == "sword")
            mesh.box(hand, vector3df(ax, -30 * s, 87 * s), vector3df(4, 56, 7) * s, metal);
        if (std::string(side) == "R" && d.weapon == "staff")
            mesh.box(hand, vector3df(ax, 0, 87 * s), vector3df(5, 5, 110) * s, metal);
        if (d.weapon == "claws") mesh.box(hand, vector3df(ax, -8 * s, 81 * s), vector3df(8, 10, 4) * s, metal);
        mesh.tube({{vector3df(lx, 0, 92 * s), vector3df(14 * w, 14 * w, 0) * s, joint("Bip01", p + "_Thigh")},
                   {vector3df(lx, 0, 45 * s), vector3df(13 * w, 13 * w, 0) * s, joint(p + "_Thigh", p + "_Calf")},
                   {vector3df(lx, 0, 6 * s), vector3df(12 * w, 12 * w, 0) * s, bone(p + "_Calf")}},
                  {legs, legs});
        mesh.box(p + "_Calf", vector3df(lx, -6 * s, 3 * s), vector3df(12, 24, 7) * s, {70, 50, 40, 255});
    }
    mesh.finish(d.name);

    const std::vector<std::string>& clips = FigureClips();
    b.clips(clips);
    // The value replaces the bone's place rather than adding to it, hence the bind height of 95
    // again. In die the hips sink by 85 * 0.8 = 68, down to about 27, as the body tips over.
    b.move("Bip01", clips, [&](const std::string& c, float t) {
        const Motion m = motionOf(c);
        const float bob = m.legs > 0 ? 3 * std::fabs(wave(t, m.cycles)) : 0;
        return vector3df(0, 0, (95 - m.fall * t * 0.8f + bob) * s);
    });
    b.rotate("Bip01", clips, [&](const std::string& c, float t) {
        const Motion m = motionOf(c);
        // The fall grows with t and isn't taken back, so die ends lying on the back. No clip sets
        // both fall and turn, so the order of the two factors doesn't show.
        return about(-m.fall * t, X) * about(m.turn * wave(t), Z);
    });
    b.rotate("Bip01_Spine1", clips, [&](const std::string& c, float t) {
        const Motion m = motionOf(c);
        // The arms and neck hang from this bone and lean with it; the legs hang from Bip01 and do
        // not. The lean holds for the whole clip and breathing sways about it: battle_idle goes
        // between 3 and 13 degrees.
        return about(m.lean + m.breathe * wave(t), X);
    });
    for (const auto& limb : {std::pair{"R", 1.0f}, std::pair{"L", -1.0f}}) {
        // Plain copies: lambdas may not capture structured bindings everywhere.
        const std::string side = limb.first;
        // The opposite signs set the two sides swinging against each other. Here the right side is
        // 1, unlike in the loops above, where the number is a side's place along x.
        const float sign = limb.second;
        const std::string p = "Bip01_" + side;
        const bool weaponArm = side == "R";
        b.rotate(p + "_Thigh", clips, [&, sign](const std::string& c, float t) {
            const Motion m = motionOf(c);
            return about(sign * m.legs * wave(t, m.cycles), X);
        });
        b.rotate(p + "_Calf", clips, [&, sign](const std::string& c, float t) {
            const Motion m = motionOf(c);
            return about(-std::max(0.0f, sign * m.legs * wave(t, m.cycles)), X);
        });
        b.rotate(p + "_UpperArm", clips, [&, sign, weaponArm](const std::string& c, float t) {
            const Motion m = motionOf(c);
            // Half a sine: 0 at the clip's start, 110 degrees in the middle and 0 at its end, so
            // the arm peaks at 500 ms, together with the "hit" event below.
            const float strike = weaponArm ? m.strike * std::sin(t * 3.14159265f) : 0;
            return about(-sign * m.arms * wave(t, m.cycles) + strike, X) * about(sign * 6, Y);
        });
        b.rotate(p + "_Forearm", clips, [&](const std::string& c, float t) {
            const Motion m = motionOf(c);
            // One plus the wave does not go below 0, so the elbow keeps at least its 15 degrees;
            // in run it goes from 15 up to 15 + 45 * 0.3 * 2 = 42.
            return about(15 + m.arms * 0.3f * (1 + wave(t, m.cycles)), X);
        });
    }
    // Footfalls and the strike.
    for (std::size_t c = 0; c < clips.size(); ++c) {
        // Events are timed from the start of the whole animation, so a clip's index gives its
        // start: index 3 begins at 3000 ms. The list must be the one given to b.clips.
        const auto start = static_cast<std::int32_t>(c) * kClipMs;
        if (motionOf(clips[c]).legs > 15) {
            b.event(start + 250, clips[c] == "run" || clips[c] == "dash" ? "sn_run" : "sn_walk");
            b.event(start + 750, clips[c] == "run" || clips[c] == "dash" ? "sn_run" : "sn_walk");
        }
        if (motionOf(clips[c]).strike > 0) b.event(start + 500, "hit");
    }
    addEvents(b, d, clips);
    b.finish();
    return true;
}

// The mount has no skin: its visible nodes carry rigid boxes of their own, placed relative to the
// node.
bool buildMount(const Description& d, scenefile::Scene& scene) {
    Builder b(scene, d.name);
    const float s = d.scale;
    const SColor hide = colourOf(d, "body", {220, 180, 60, 255});
    const SColor mane = colourOf(d, "hair", {120, 60, 30, 255});
    Mesh torso;
    torso.box({0, 0, 0}, vector3df(50, 130, 50) * s, hide);
    torso.box(vector3df(0, 10, 32) * s, vector3df(40, 40, 14) * s, {90, 60, 40, 255});  // the saddle
    b.node("Bip01", "", vector3df(0, 0, 110) * s, torso);
    Mesh neck;
    neck.box(vector3df(0, -10, 25) * s, vector3df(26, 30, 60) * s, hide);
    neck.box(vector3df(0, 0, 30) * s, vector3df(8, 30, 60) * s, mane);
    b.node("Bip01_Neck", "Bip01", vector3df(0, -60, 20) * s, neck);
    Mesh head;
    head.box(vector3df(0, -20, 0) * s, vector3df(24, 50, 24) * s, hide);
    head.box(vector3df(0, -46, -4) * s, vector3df(20, 6, 16) * s, {60, 40, 30, 255});
    b.node("Bip01_Head", "Bip01_Neck", vector3df(0, -20, 58) * s, head);
    const std::pair<const char*, vector3df> legs[] = {
        {"leg_fl", {-18, -50, -20}}, {"leg_fr", {18, -50, -20}}, {"leg_bl", {-18, 50, -20}}, {"leg_br", {18, 50, -20}}};
    // One mesh serves all four legs. It hangs below its own origin, so turning the node swings the
    // leg from the hip.
    Mesh leg;
    leg.box(vector3df(0, 0, -35) * s, vector3df(14, 14, 72) * s, hide);
    leg.box(vector3df(0, 0, -72) * s, vector3df(16, 18, 6) * s, {60, 40, 30, 255});
    for (const auto& [name, at] : legs) b.node(name, "Bip01", at * s, leg);
    b.node("Bip01_Spine1", "Bip01", vector3df(0, 10, 40) * s);  // where the rider sits
    // The order matters: the fixed times of the two events below fall 250 ms into the second and
    // third clips, move and run.
    const std::vector<std::string> clips = {"normal_idle", "move", "run", "dash", "battle_idle"};
    b.clips(clips);
    int i = 0;
    for (const auto& [name, at] : legs) {
        // Diagonal legs go together, front left with back right, as in a trot.
        const float phase = (i == 0 || i == 3) ? 1.0f : -1.0f;
        ++i;
        b.rotate(name, clips, [&, phase](const std::string& c, float t) {
            const Motion m = motionOf(c);
            return about(phase * m.legs * 0.8f * wave(t, m.cycles), X);
        });
    }
    b.rotate("Bip01_Neck", clips,
             [&](const std::string& c, float t) { return about(10 + 6 * wave(t, motionOf(c).cycles), X); });
    b.event(1250, "sn_piyag_run_step");
    b.event(2250, "sn_piyag_run_step");
    b.finish();
    return true;
}

}  // namespace sample::models

// The sample's props: the treasure box, the lever, the save point, the cave's gate, the ways on between levels, the
// arrows and marks of the field, the shadow, the race's flags and gates, and the burst of sparks.

#include "tools/sample/ModelBuilder.h"
#include "tools/scenefile/Particles.h"

#include <cmath>
#include <string>
#include <utility>

namespace sample::models {

bool buildProp(const Description& d, scenefile::Scene& scene) {
    Builder b(scene, d.name);
    const float s = d.scale;
    const SColor main = colourOf(d, "body", {150, 100, 50, 255});
    const SColor trim = colourOf(d, "trim", {220, 190, 60, 255});
    std::vector<std::string> clips;
    if (d.kind == "treasure_box") {
        Mesh chest;
        chest.box(vector3df(0, 0, 20) * s, vector3df(100, 60, 40) * s, main);
        chest.box(vector3df(0, -31, 30) * s, vector3df(12, 3, 12) * s, trim);
        b.node("box", "", {0, 0, 0}, chest);
        Mesh lid;
        lid.box(vector3df(0, -30, 8) * s, vector3df(104, 62, 16) * s, main);
        lid.box(vector3df(0, -30, 16) * s, vector3df(104, 10, 3) * s, trim);
        b.node("lid", "box", vector3df(0, 30, 40) * s, lid);
        clips = {"idle", "open"};
        b.clips(clips);
        b.rotate("lid", clips, [](const std::string& c, float t) { return about(c == "open" ? -100 * t : 0, X); });
    } else if (d.kind == "switch") {
        Mesh base;
        base.box(vector3df(0, 0, 10) * s, vector3df(60, 40, 20) * s, main);
        b.node("base", "", {0, 0, 0}, base);
        Mesh lever;
        lever.box(vector3df(0, 0, 30) * s, vector3df(8, 8, 60) * s, {120, 120, 130, 255});
        lever.box(vector3df(0, 0, 62) * s, vector3df(16, 16, 16) * s, trim);
        b.node("lever", "base", vector3df(0, 0, 20) * s, lever);
        clips = {"idle", "on", "off"};
        b.clips(clips);
        b.rotate("lever", clips, [](const std::string& c, float t) {
            const float on = c == "on" ? t : c == "off" ? 1 - t : 0;
            return about(-35 + 70 * on, X);
        });
    } else if (d.kind == "save_point") {
        Mesh pedestal;
        pedestal.box(vector3df(0, 0, 10) * s, vector3df(80, 80, 20) * s, main);
        b.node("pedestal", "", {0, 0, 0}, pedestal);
        Mesh crystal;
        crystal.box({0, 0, 0}, vector3df(30, 30, 60) * s, trim);
        crystal.box({0, 0, 0}, vector3df(42, 12, 20) * s, trim);
        b.node("crystal", "pedestal", vector3df(0, 0, 80) * s, crystal);
        clips = {"idle"};
        b.clips(clips);
        b.rotate("crystal", clips, [](const std::string&, float t) { return about(360 * t * 0.999f, Z); });
        b.move("crystal", clips, [&](const std::string&, float t) { return vector3df(0, 0, (80 + 8 * wave(t)) * s); });
    } else if (d.kind == "arrow") {
        // Points along +x, as the field turns it.
        Mesh arrow;
        arrow.box(vector3df(-20, 0, 0) * s, vector3df(50, 14, 6) * s, main);
        arrow.box(vector3df(14, 0, 0) * s, vector3df(18, 34, 6) * s, main);
        arrow.box(vector3df(28, 0, 0) * s, vector3df(10, 16, 6) * s, trim);
        b.node("arrow", "", {0, 0, 0}, arrow);
        clips = {"idle"};
        b.clips(clips);
        b.move("arrow", clips, [&](const std::string&, float t) { return vector3df(6 * wave(t), 0, 10 * s); });
    } else if (d.kind == "shadow") {
        Mesh disc;
        disc.disc(60 * s, 16, colourOf(d, "body", {0, 0, 0, 140}));
        b.node("shadow", "", {0, 0, 1}, disc, true);
        clips = {"idle"};
        b.clips(clips);
        b.move("shadow", clips, [](const std::string&, float) { return vector3df(0, 0, 1); });
    } else if (d.kind == "mark") {
        Mesh mark;
        mark.box(vector3df(0, 0, 18) * s, vector3df(10, 10, 30) * s, main);
        mark.box(vector3df(0, 0, -6) * s, vector3df(10, 10, 10) * s, main);
        b.node("mark", "", {0, 0, 0}, mark);
        clips = {"idle"};
        b.clips(clips);
        b.rotate("mark", clips, [](const std::string&, float t) { return about(360 * t * 0.999f, Z); });
        b.move("mark", clips, [&](const std::string&, float t) { return vector3df(0, 0, (10 + 5 * wave(t)) * s); });
    } else if (d.kind == "flag") {
        // A race flag: a pole and its cloth, which swings in the wind.
        Mesh pole;
        pole.box(vector3df(0, 0, 120) * s, vector3df(8, 8, 240) * s, {210, 210, 215, 255});
        b.node("pole", "", {0, 0, 0}, pole);
        Mesh cloth;
        cloth.box(vector3df(40, 0, 0) * s, vector3df(80, 4, 50) * s, main);
        cloth.box(vector3df(40, 0, -20) * s, vector3df(80, 5, 8) * s, trim);
        b.node("cloth", "pole", vector3df(0, 0, 210) * s, cloth);
        clips = {"idle"};
        b.clips(clips);
        b.rotate("cloth", clips, [](const std::string&, float t) { return about(25 * wave(t), Z); });
    } else if (d.kind == "gate") {
        // The start or the goal of a race: two posts and a banner between them.
        Mesh frame;
        frame.box(vector3df(-250, 0, 150) * s, vector3df(30, 30, 300) * s, main);
        frame.box(vector3df(250, 0, 150) * s, vector3df(30, 30, 300) * s, main);
        frame.box(vector3df(0, 0, 300) * s, vector3df(530, 20, 60) * s, trim);
        b.node("gate", "", {0, 0, 0}, frame);
        clips = {"idle"};
        b.clips(clips);
    } else if (d.kind == "portcullis") {
        // A gate of bars hung from its lintel, which is the model's middle; opened, the bars sink into the ground and
        // stay there. It stands 600 wide and 700 high, as the way that it shuts.
        constexpr int kBars = 7;
        Mesh lintel;
        lintel.box(vector3df(0, 0, -20) * s, vector3df(600, 60, 40) * s, trim);
        b.node("portcullis", "", {0, 0, 0}, lintel);
        Mesh bars;
        for (int i = 0; i < kBars; ++i) {
            const float x = -270 + 540 * static_cast<float>(i) / (kBars - 1);
            bars.box(vector3df(x, 0, -350) * s, vector3df(24, 24, 700) * s, main);
        }
        for (const float z : {-150.0f, -550.0f}) bars.box(vector3df(0, 0, z) * s, vector3df(600, 16, 30) * s, main);
        b.node("bars", "portcullis", {0, 0, 0}, bars);
        clips = {"idle", "open"};
        b.clips(clips);
        // A little past their height, so that the clip's last key leaves their tops under the ground.
        b.move("bars", clips,
               [&](const std::string& c, float t) { return vector3df(0, 0, c == "open" ? -720 * s * t : 0); });
    } else if (d.kind == "portal") {
        // A way on between levels: a glowing circle on the ground, as wide as the road that it ends, ringed by
        // standing lights that turn slowly. Its middle stands a little above the ground, as the markers do.
        constexpr int kLights = 16;
        const float radius = 500 * s;
        b.node("portal", "", {0, 0, 0});
        Mesh glow;
        glow.disc(radius, 48, main);
        b.node("glow", "portal", vector3df(0, 0, -12), glow, true);
        Mesh lights;
        for (int i = 0; i < kLights; ++i) {
            const float a = 2 * 3.14159265f * static_cast<float>(i) / kLights;
            lights.box(vector3df(radius * std::cos(a), radius * std::sin(a), 20 * s), vector3df(30, 30, 70) * s, trim);
        }
        b.node("lights", "portal", vector3df(0, 0, -15), lights);
        clips = {"idle"};
        b.clips(clips);
        b.rotate("lights", clips, [](const std::string&, float t) { return about(360 * t * 0.999f / 8, Z); });
        b.move("lights", clips, [&](const std::string&, float t) { return vector3df(0, 0, -15 + 6 * wave(t) * s); });
    } else if (d.kind == "burst") {
        // Sparks of the two colours, flung out of the centre in every direction, falling back and fading: two
        // particle systems of billboards in the colours' materials, under one gravity.
        scenefile::Scene& scene = b.scene();
        scenefile::Particles sparks;
        sparks.forces = {{.id = "fall", .kind = scenefile::Force::Gravity, .strength = 0.12f * s}};
        b.node("burst", "", {0, 0, 0});
        // The gravity's node turns its z axis to point down.
        b.node("pull", "", {0, 0, 0}).rotation = scenefile::turn(180, X);
        for (const auto& [part, colour] : {std::pair{"body", main}, std::pair{"trim", trim}}) {
            const std::string id = std::string("sparks_") + part;
            scene.materials.push_back({.id = id,
                                       .effect = kSprite,
                                       .effectFile = kEffectFile,
                                       .values = {{"DiffuseColor", kelvor::video::SColorf(colour)}}});
            // Every system draws the same random numbers, so the two differ in their rates to scatter apart: the
            // trim's sparks are fewer, smaller, faster and last longer.
            const bool body = std::string(part) == "body";
            sparks.emitters.push_back({.id = id,
                                       .radiusLength = 4 * s,
                                       .maxParticles = 24,
                                       .birthRate = body ? 40.0f : 27.0f,
                                       .life = body ? 0.6f : 0.8f,
                                       .lifeVariation = 0.3f,
                                       .targetSize = (body ? 7 : 5) * s,
                                       .sizeVariation = 0.4f,
                                       .sizeFadeTime = 0.3f,
                                       .speed = (body ? 80 : 110) * s,
                                       .speedVariation = 0.5f});
            b.node(id, "burst", vector3df(0, 0, 10) * s).instances = {
                scenefile::placeEmitter(id, {scenefile::Binding(id)}, {"pull"})};
        }
        scene.extensions.push_back(scenefile::writeParticles(std::move(sparks)));
        clips = {"idle"};
        b.clips(clips);
        b.rotate("burst", clips, [](const std::string&, float t) { return about(360 * t * 0.999f, Z); });
    } else {
        return false;
    }
    addEvents(b, d, clips);
    b.finish();
    return true;
}

}  // namespace sample::models

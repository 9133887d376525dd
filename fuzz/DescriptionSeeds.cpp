#include "DescriptionSeeds.h"

#include <string_view>

namespace {

using Text = std::string;

Text attribute(std::string_view kind, std::string_view name, std::string_view value) {
    return Text("<") + Text(kind) + " name=\"" + Text(name) + "\" value=\"" + Text(value) + "\"/>";
}

/// The attributes that every node reads: a name, a place, the visibility, which a node lacking it reads as false, and
/// unless `more` gives them, the identity rotation and unit scale, which it would read as a half turn and no size.
Text placed(std::string_view name, std::string_view position, std::string_view more = "") {
    const auto gives = [more](std::string_view key) { return more.find(key) != std::string_view::npos; };
    return "<attributes>" + attribute("string", "Name", name) + attribute("vector3d", "Position", position) +
           attribute("bool", "Visible", "true") +
           (gives("\"Rotation\"") ? Text() : attribute("quaternion", "Rotation", "0, 0, 0, 1")) +
           (gives("\"Scale\"") ? Text() : attribute("vector3d", "Scale", "1, 1, 1")) + Text(more) + "</attributes>";
}

Text node(std::string_view type, std::string_view inner) {
    return Text("<node type=\"") + Text(type) + "\">" + Text(inner) + "</node>\n";
}

Text animators(std::initializer_list<Text> sets) {
    Text text = "<animators>";
    for (const Text& set : sets) text += "<attributes>" + set + "</attributes>";
    return text + "</animators>";
}

Text scene(std::string_view body) {
    return "<?xml version=\"1.0\"?>\n<kelvor_scene>\n" + Text(body) + "</kelvor_scene>\n";
}

/// A camera that sees what `target` names from `position`, with a projection a screen would have.
Text camera(std::string_view type, std::string_view position, std::string_view target, std::string_view up = "0, 1, 0",
            std::string_view inner = "") {
    return node(type, placed(type, position,
                             attribute("vector3d", "Target", target) + attribute("vector3d", "UpVector", up) +
                                 attribute("float", "Fovy", "1.25") + attribute("float", "ZNear", "1") +
                                 attribute("float", "ZFar", "3000")) +
                          Text(inner));
}

/// Every element in every place the reader meets it: a document element that is not a scene, empty and self-closed
/// elements, elements that no scene holds, a node without a type and one of no known kind with everything a node
/// holds, a scene inside a node, sets in the lists that are empty, typeless or of no known animator, text, comments
/// and character data between them, and a second scene after the first.
Text everyElement() {
    return "<?xml version=\"1.0\"?>\n<!-- before the scene -->\n<notascene><node type=\"cube\"/></notascene>\n"
           "<kelvor_scene>\nloose text<![CDATA[ and character data ]]>\n<attributes/>\n<unknownElement a=\"1\"/>\n"
           "<node type=\"empty\"/>\n<node type=\"cube\"></node>\n" +
           Text("<node>") + placed("untyped", "0, 0, 0") + "<node type=\"cube\"/></node>\n" +
           node("nosuchkind", placed("lost", "1, 1, 1") + "<materials><attributes/></materials>" +
                                  animators({attribute("string", "Type", "rotation")}) + "<userData><attributes>" +
                                  attribute("int", "Kept", "1") + "</attributes></userData>" + node("sphere", "") +
                                  "<kelvor_scene><node type=\"cube\"/></kelvor_scene>") +
           node("empty", placed("holder", "0, 0, 5") + "<materials><attributes>" + attribute("enum", "Type", "solid") +
                             "</attributes><attributes/><other/></materials><materials/>" +
                             "<animators><attributes/><attributes>" + attribute("string", "Type", "nosuch") +
                             "</attributes><attributes>" + attribute("string", "Type", "flyCircle") +
                             attribute("float", "Radius", "2") + "</attributes><stray/></animators><animators/>" +
                             "<userData/><userData><attributes>" + attribute("string", "Note", "a") +
                             "</attributes><attributes>" + attribute("int", "Second", "2") +
                             "</attributes><odd/></userData>" + "<kelvor_scene>" +
                             node("sphere", placed("inner", "0, 1, 0")) + "</kelvor_scene>" +
                             "<strange><node type=\"cube\"/></strange>" + node("cube", placed("last", "2, 0, 0")) +
                             "<?processing instruction?>") +
           "</kelvor_scene>\n<kelvor_scene><node type=\"light\"/></kelvor_scene>\n";
}

/// Nodes nested deeper than the reader follows, with self-closed meshes about the bound, one past it holding another,
/// and one self-closed past it.
Text nestedPastTheBound() {
    constexpr int kDepth = 258;
    Text body;
    // A self-closed mesh at every level about the bound, so that one stands just at it.
    for (int depth = 0; depth < kDepth; ++depth)
        body += depth > kDepth - 8 ? "<node type=\"empty\"><node type=\"cube\"/>" : "<node type=\"empty\">";
    body += "<node type=\"cube\"/><node type=\"sphere\"><node type=\"cube\"></node></node>";
    for (int depth = 0; depth < kDepth; ++depth) body += "</node>";
    return scene(body + "\n" + node("cube", placed("after", "0, 0, 0")));
}

/// A camera over terrains with rows of meshes, lights of every type, billboards, a text and particles before it;
/// each mesh in a culling mode of its own, some behind the camera or past its far plane, so that each mode both
/// culls and lets pass. `cameraAt` places the camera: far above, or low over one corner, where the terrain's
/// patches take different levels of detail.
Text aView(std::string_view cameraAt, std::string_view target) {
    static constexpr const char* kCulling[] = {"false", "box", "frustum_box", "frustum_sphere", "frustum_box_3"};
    Text body = "<attributes>" + attribute("string", "Name", "view") + attribute("int", "Id", "7") +
                attribute("colorf", "AmbientLight", "0.3, 0.3, 0.3, 1") + "</attributes>\n";
    body += node("terrain",
                 placed("ground", "0, 0, 0",
                        attribute("vector3d", "Scale", "4, 0.2, 4") + attribute("string", "Heightmap", "plain.tga") +
                            attribute("float", "TextureScale1", "2") + attribute("float", "TextureScale2", "3")));
    body += node("terrain",
                 placed("wide", "10, -20, 10",
                        attribute("string", "Heightmap", "wide.tga") + attribute("float", "TextureScale1", "1")));
    for (int i = 0; i < 15; ++i) {
        const int x = 20 + 10 * (i % 5), z = 40 + 12 * (i / 5);
        const Text at = std::to_string(x) + ", 8, " + std::to_string(z);
        body += node(i % 2 ? "sphere" : "cube", placed("row" + std::to_string(i), at,
                                                       attribute("enum", "AutomaticCulling", kCulling[i % 5]) +
                                                           attribute("vector3d", "Scale", "3, 3, 3")));
    }
    // Heightmaps that are no image, too wide, and in a format whose pixels carry alpha.
    for (const char* map : {"fuzz.scene.xml", "toowide.tga", "alpha.png"})
        body += node("terrain", placed("other", "0, -5, 0", attribute("string", "Heightmap", map)));
    for (const char* away : {"20, 8, -400", "5000, 0, 5000", "-900, 40, 60"})
        for (const char* culling : kCulling)
            body += node("cube", placed("away", away, attribute("enum", "AutomaticCulling", culling)));
    const auto light = [](std::string_view kind, std::string_view at, std::string_view radius) {
        return node(
            "light",
            placed("light", at,
                   "<group name=\"Light\">" + attribute("enum", "Type", kind) +
                       attribute("colorf", "DiffuseColor", "1, 0.9, 0.8, 1") +
                       attribute("colorf", "SpecularColor", "1, 1, 1, 1") +
                       attribute("vector3d", "Attenuation", "1, 0.01, 0") + attribute("float", "Radius", radius) +
                       attribute("float", "InnerConeAngle", "10") + attribute("float", "OuterConeAngle", "30") +
                       attribute("float", "Falloff", "2") + attribute("bool", "CastShadows", "true") + "</group>"));
    };
    body += light("Point", "40, 20, 50", "40") + light("Spot", "30, 30, 30", "60") +
            light("Directional", "0, 100, 0", "10") + light("Ambient", "0, 0, 0", "5") +
            light("Point", "4000, 0, 4000", "2") + light("Point", "40, 10, 60", "3.40282e+38");
    body += node("billBoard", placed("board", "50, 20, 60",
                                     attribute("float", "Width", "8") + attribute("float", "Height", "4") +
                                         attribute("color", "Shade_Top", "ffff0000") +
                                         attribute("color", "Shade_Down", "ff0000ff")));
    body += node("text", placed("label", "45, 25, 55"));
    body += node(
        "particleSystem",
        placed("smoke", "60, 10, 60",
               attribute("bool", "GlobalParticles", "true") + attribute("float", "ParticleWidth", "2") +
                   attribute("float", "ParticleHeight", "2") + attribute("enum", "Emitter", "Point") +
                   attribute("vector3d", "Direction", "0, 0.02, 0") + attribute("int", "MinParticlesPerSecond", "150") +
                   attribute("int", "MaxParticlesPerSecond", "190") + attribute("int", "MinLifeTime", "100") +
                   attribute("int", "MaxLifeTime", "900")));
    body += camera("camera", cameraAt, target);
    return scene(body);
}

/// Every animator of the description files, with ways that end within the frames drawn or after the pause, ways
/// without length or time, splines of one point and with points left at the origin, textures to show on nodes that
/// have materials and on ones that do not, deletion of a mesh and of the camera that is looking, and the cameras'
/// own animators on a plain camera.
Text everyAnimator() {
    const auto straight = [](std::string_view time, std::string_view loop) {
        return attribute("string", "Type", "flyStraight") + attribute("vector3d", "Start", "0, 0, 0") +
               attribute("vector3d", "End", "10, 0, 5") + attribute("int", "TimeForWay", time) +
               attribute("bool", "Loop", loop);
    };
    const Text spline = attribute("string", "Type", "followSpline") + attribute("float", "Speed", "5") +
                        attribute("float", "Tightness", "0.5");
    // The numbered names end in the character of their number.
    const auto numbered = [](std::string_view stem, char number) { return Text(stem) + number; };
    int points = 0;
    const auto point = [&](std::string_view at) {
        return attribute("vector3d", numbered("Point", static_cast<char>(++points)), at);
    };
    const auto texture = [&](std::string_view perFrame, std::string_view loop) {
        return attribute("string", "Type", "texture") + attribute("int", "TimePerFrame", perFrame) +
               attribute("bool", "Loop", loop) + attribute("texture", numbered("Texture", 1), "heightmap.tga") +
               attribute("texture", numbered("Texture", 2), "plain.tga") +
               attribute("texture", numbered("Texture", 3), "absent.tga");
    };
    Text body;
    body += node("cube", placed("shortWay", "0, 0, 0") + animators({straight("60", "false")}));
    body += node("cube", placed("looped", "0, 0, 0") + animators({straight("70", "true")}));
    body += node("cube", placed("noTime", "0, 0, 0") + animators({straight("0", "false")}));
    body += node("sphere", placed("onePoint", "0, 0, 0") + animators({spline + point("1, 2, 3")}));
    points = 0;
    body += node("sphere",
                 placed("curve", "0, 0, 0") + animators({spline + point("0, 0, 0") + point("5, 1, 0") +
                                                         point("5, 2, 5") + point("0, 0, 0") + point("0, 0, 0")}));
    body += node("sphere", placed("noPoints", "0, 0, 0") + animators({spline}));
    body +=
        node("empty",
             placed("circling", "0, 0, 0") +
                 animators({attribute("string", "Type", "flyCircle") + attribute("vector3d", "Center", "0, 5, 0") +
                                attribute("float", "Radius", "4") + attribute("float", "Speed", "0.01") +
                                attribute("vector3d", "Direction", "1, 1, 0"),
                            attribute("string", "Type", "flyCircle") + attribute("vector3d", "Direction", "0, 0, 0")}));
    body += node("dummyTransformation",
                 placed("turning", "0, 0, 0") + animators({attribute("string", "Type", "rotation") +
                                                           attribute("quaternion", "Rotation", "0.2, 0.1, 0, 0.97")}));
    for (const char* type : {"skyBox", "billBoard", "cube", "terrain", "empty", "light"})
        body +=
            node(type, placed(type, "0, 0, 0",
                              Text(type) == "terrain" ? attribute("string", "Heightmap", "heightmap.tga") : Text()) +
                           animators({texture("50", "false"), texture("0", "true"), texture("30", "true")}));
    body += node("cube", placed("goes", "0, 0, 0") + animators({attribute("string", "Type", "deletion")}));
    body += node("empty", placed("goesWithChildren", "0, 0, 0") + animators({attribute("string", "Type", "deletion")}) +
                              node("cube", placed("child", "1, 0, 0")));
    body += camera(
        "cameraFPS", "0, 5, -20", "0, 0, 0", "0, 1, 0",
        animators({attribute("string", "Type", "collisionResponse") + attribute("vector3d", "Radius", "1, 2, 1") +
                       attribute("vector3d", "Gravity", "0, -0.1, 0") +
                       attribute("bool", "AnimateCameraTarget", "true"),
                   attribute("string", "Type", "deletion")}));
    body += camera("camera", "0, 10, -30", "0, 0, 0", "0, 1, 0",
                   animators({attribute("string", "Type", "cameraMaya"), attribute("string", "Type", "cameraFPS")}));
    return scene(body);
}

/// Forms the readers take besides the writer's: rotations in degrees, cameras that look along their up vector (one
/// pointing along x) and ones whose projection has no depth, meshes named by files that no loader takes or that are
/// missing, the same name twice, lights of each type in their group, a dummy transformation, and the nodes' attributes
/// left out altogether.
Text otherForms() {
    Text body;
    for (const char* type : {"cube", "sphere", "empty", "dummyTransformation", "particleSystem", "terrain", "text"})
        body += node(type, placed(type, "1, 2, 3", attribute("vector3d", "Rotation", "30, 45, 90")));
    body += camera("camera", "0, 0, 0", "0, 50, 0", "0, 1, 0");
    body += camera("cameraMaya", "0, 0, 0", "40, 0, 0", "1, 0, 0");
    body += camera("cameraFPS", "0, 0, 0", "0, 0, 0", "0, 0, 0");
    // Projections without depth: the near and far planes at one distance, and both at the eye.
    for (const char* depth : {"5", "0"})
        body +=
            node("camera", placed("flat", "0, 1, 0",
                                  attribute("vector3d", "Target", "0, 0, 10") +
                                      attribute("vector3d", "UpVector", "0, 1, 0") + attribute("float", "Fovy", "1") +
                                      attribute("float", "ZNear", depth) + attribute("float", "ZFar", depth)) +
                               node("cube", placed("seenFlat", "0, 0, 5")));
    for (const char* mesh : {"heightmap.tga", "absent.mesh", "heightmap.tga", ""}) {
        body += node("mesh", placed("named", "0, 0, 0", attribute("string", "Mesh", mesh)));
        body += node("animatedMesh",
                     placed("namedAnimated", "0, 0, 0",
                            attribute("string", "Mesh", mesh) + attribute("float", "FramesPerSecond", "25") +
                                attribute("bool", "Looping", "true")));
    }
    body +=
        node("cube", "<attributes></attributes>") + node("light", "<attributes><group name=\"Light\"/></attributes>");
    body += node("light", placed("bare", "0, 0, 0", "<group name=\"Other\"></group>"));
    return scene(body);
}

/// Particle systems whose settings the reader must mend or stop at: a box without extent, no direction, rates of
/// zero and past the bound, a life shorter at most than at least, affectors whose keys come in another order, are
/// missing or are followed by another attribute, one of no kind, an emitter of no kind that files make, one that
/// emits while invisible, and a turned and scaled system whose particles are global.
Text particlesToMend() {
    const Text box = attribute("enum", "Emitter", "Box") + attribute("vector3d", "Box", "0, -1, 2") +
                     attribute("vector3d", "Direction", "0, 0, 0") + attribute("int", "MinParticlesPerSecond", "0") +
                     attribute("int", "MaxParticlesPerSecond", "0") + attribute("int", "MinLifeTime", "500") +
                     attribute("int", "MaxLifeTime", "100") + attribute("int", "MaxAngleDegrees", "20");
    const Text point = attribute("enum", "Emitter", "Point") + attribute("int", "MinParticlesPerSecond", "300") +
                       attribute("int", "MaxParticlesPerSecond", "250") + attribute("int", "MinLifeTime", "0") +
                       attribute("int", "MaxLifeTime", "8000") + attribute("int", "MaxAngleDegrees", "180");
    const Text affectors = attribute("enum", "Affector", "FadeOut") + attribute("float", "FadeOutTime", "50") +
                           attribute("enum", "Affector", "Gravity") + attribute("vector3d", "Gravity", "0, -0.01, 0") +
                           attribute("enum", "Affector", "Size") + attribute("float", "TargetSize", "3") +
                           attribute("float", "Variation", "0.005") + attribute("enum", "Affector", "Spin") +
                           attribute("float", "SpinTime", "0") + attribute("float", "Variation", "150") +
                           attribute("enum", "Affector", "None") + attribute("enum", "Affector", "Rotate") +
                           attribute("enum", "Affector", "Gravity") + attribute("float", "TimeForceLost", "0") +
                           attribute("int", "NotAnAffector", "1") + attribute("enum", "Affector", "FadeOut");
    Text body;
    body += node("particleSystem", placed("box", "0, 0, 0", box + affectors));
    body += node("particleSystem", placed("point", "0, 0, 0", point + affectors));
    body += node("particleSystem", "<attributes>" + attribute("bool", "Visible", "false") + point + "</attributes>");
    body += node("particleSystem", placed("sphere", "0, 0, 0", attribute("enum", "Emitter", "Sphere") + affectors));
    body +=
        node("particleSystem",
             placed("turned", "5, 0, 5",
                    attribute("quaternion", "Rotation", "0, 0.7, 0, 0.7") + attribute("vector3d", "Scale", "2, 0, 2") +
                        attribute("bool", "GlobalParticles", "true") + point + attribute("enum", "Affector", "Size") +
                        attribute("float", "TargetSize", "2") + attribute("float", "Variation", "40") +
                        attribute("float", "GrowForTime", "100") + attribute("float", "FadeForTime", "400")));
    body += node("particleSystem", placed("noEmitter", "0, 0, 0", attribute("enum", "Emitter", "None")));
    return scene(body);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> handLaidSceneDescriptions() {
    return {
        {"byhand-every-element.xml", everyElement()},
        {"byhand-nested-past-the-bound.xml", nestedPastTheBound()},
        {"byhand-view-from-above.xml", aView("80, 120, -60", "80, 0, 80")},
        {"byhand-view-over-a-corner.xml", aView("4, 12, 4", "60, 0, 60")},
        {"byhand-every-animator.xml", everyAnimator()},
        {"byhand-other-forms.xml", otherForms()},
        {"byhand-particles-to-mend.xml", particlesToMend()},
    };
}

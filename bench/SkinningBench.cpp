// Software skinning against a plain loop that does the same sums.

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "support/CountedRegion.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Scene.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace kelvor;
using core::matrix4;
using core::vector3df;

// Joint indices are stored in one byte and each vertex also uses the joint after its first, so
// `Joints` has to stay between 2 and 256.
constexpr int Vertices = 20000;
constexpr int Joints = 20;

/// A strip of vertices, each bound to two of twenty joints in a chain.
scenefile::Scene strip() {
    scenefile::Scene scene;
    scenefile::Geometry geometry{.id = "strip"};
    scenefile::Skin skin{.id = "skin", .source = "strip"};
    scenefile::Node* parent = nullptr;
    for (int j = 0; j < Joints; ++j) {
        matrix4 inverse;
        // Joint `j` rests at x = `j`, the sum of the steps of 1 from parent to child, so its
        // inverse bind matrix moves by -`j`. The turn given to each node below is left out of it,
        // which makes the pose differ from the rest pose.
        inverse.setTranslation({-float(j), 0, 0});
        skin.joints.push_back({"joint" + std::to_string(j), inverse});
        scenefile::Node joint{.id = "joint" + std::to_string(j),
                              .position = {j ? 1.0f : 0.0f, 0, 0},
                              .rotation = scenefile::turn(5, {0, 0, 1})};
        // `push_back` stores a copy, so `parent` has to point at the stored node and not at the
        // local `joint`. The pointer stays good because each joint gets a single child and
        // `scene.nodes` grows again only after the loop.
        if (parent) {
            parent->children.push_back(joint);
            parent = &parent->children.back();
        } else {
            scene.nodes.push_back(joint);
            parent = &scene.nodes.back();
        }
    }
    scenefile::Group group;
    for (int v = 0; v < Vertices; ++v) {
        // A thousand vertices fall to each unit of x: vertex 1500 lies at 1.5, between joints 1
        // and 2.
        const float x = float(v) * Joints / Vertices;
        geometry.positions.push_back({x, float(v % 2), 0});
        geometry.normals.push_back({0, 0, 1});
        // The clamp leaves room for `j + 1`: at x = 19.5 the vertex takes joints 18 and 19, not 19
        // and 20. The weights sum to 1.
        const auto j = static_cast<std::uint8_t>(std::min(int(x), Joints - 2));
        skin.influences.push_back({{j, 0.6f}, {static_cast<std::uint8_t>(j + 1), 0.4f}});
        group.indices.push_back(static_cast<std::uint32_t>(v));
    }
    geometry.groups = {group};
    scene.geometries = {geometry};
    scene.skins = {skin};
    scene.nodes.push_back({.id = "body", .instances = {scenefile::placeController("skin")}});
    return scene;
}

// Members are destroyed in reverse order, so the scene goes before the device and the data folder
// it was built with. `mesh` is a plain pointer that owns nothing and relies on `root` staying
// alive.
struct Fixture {
    support::TempDataFolder data;
    support::NullDevice device;
    boost::intrusive_ptr<collada::CRootSceneNode> root;
    collada::CSkinnedMesh* mesh = nullptr;

    Fixture() {
        data.write("strip.zozi", scenefile::write(strip()));
        root = collada::CColladaDatabase::constructScene(&device.driver(), "strip.zozi", nullptr);
        root->updateAbsolutePosition(true);
        find(root.get());
    }
    // Walks the tree depth first. The type is tested before the casts, which are unchecked; a
    // later match would replace an earlier one, and `mesh` stays null when there is none.
    void find(scene::ISceneNode* node) {
        if (node->getType() == collada::NodeType::SkinnedMesh)
            mesh = static_cast<collada::CSkinnedMesh*>(static_cast<scene::IMeshSceneNode*>(node)->getMesh().get());
        for (scene::ISceneNode* child : node->getChildren()) find(child);
    }
};

// Built on the first call and kept, because the library may call a benchmark function several
// times while it settles on an iteration count.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void SoftwareSkinning(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        // The three calls belong together in this order: animate, prepare for drawing, then
        // release what the prepare took, so that the next pass starts without a buffer still held.
        f.mesh->onAnimate(0);
        f.mesh->onPrepareBufferForRendering(collada::E_PREPARE_BUFFER_STEP::Drawing, &f.device.driver(), 0);
        f.mesh->releaseProcessBuffer(&f.device.driver(), 0);
    }
    // Both benchmarks report vertices per second, which makes their rates directly comparable.
    state.SetItemsProcessed(state.iterations() * Vertices);
}
BENCHMARK(SoftwareSkinning)->Unit(benchmark::kMicrosecond);

/// The same sums over plain arrays: matrices, then positions and normals with two influences each.
void PlainLoop(benchmark::State& state) {
    std::vector<matrix4> joints(Joints), inverse(Joints), skinning(Joints);
    std::vector<vector3df> positions(Vertices, {1, 2, 0}), normals(Vertices, {0, 0, 1});
    std::vector<vector3df> outPositions(Vertices), outNormals(Vertices);
    // Four joint bytes put the weights at offset 4 without padding; the loop reads only the first
    // two.
    struct Influence {
        std::uint8_t joints[4];
        float weights[2];
    };
    std::vector<Influence> influences(Vertices, Influence{{0, 1, 0, 0}, {0.6f, 0.4f}});
    for (auto _ : state) {
        // Done once a pass, as the joints of a moving skeleton would need: 20 products against
        // 40,000 weighted transforms of positions and as many of normals.
        for (int j = 0; j < Joints; ++j) skinning[j] = joints[j] * inverse[j];
        for (int v = 0; v < Vertices; ++v) {
            vector3df p(0, 0, 0), n(0, 0, 0);
            // Each influence adds its share, 0.6 of joint 0's result and 0.4 of joint 1's. Normals
            // go through as directions, so translation does not touch them, and the sum is not
            // normalised again.
            for (int k = 0; k < 2; ++k) {
                const matrix4& K = skinning[influences[v].joints[k]];
                p += K.transformPoint(positions[v]) * influences[v].weights[k];
                n += K.transformDirection(normals[v]) * influences[v].weights[k];
            }
            outPositions[v] = p;
            outNormals[v] = n;
        }
        // Nothing else reads the outputs; without these uses the optimizer could drop the sums
        // being timed.
        benchmark::DoNotOptimize(outPositions.data());
        benchmark::DoNotOptimize(outNormals.data());
    }
    state.SetItemsProcessed(state.iterations() * Vertices);
}
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

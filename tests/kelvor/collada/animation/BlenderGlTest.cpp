/*
 * Plays cross-fades through a GL driver that compiles effects and reads the result back from the
 * material, not from the blender's own slots. The first test writes two scene files, plays one
 * through each of two animators that share a set, and compares glow and tint with the weighted
 * mean for three weight pairs. The second hands a list of call orders to a shared runner, with a
 * function that reads the glow. Both unload the resource files at the end and expect an empty
 * error log.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/BlendOrders.h"
#include "kelvor/collada/animation/BlendingScenes.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorBlender.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorSet.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "support/GlDevice.h"

#include <gtest/gtest.h>

namespace {

using namespace kelvor;
using namespace kelvor::collada;

// On a driver that compiles effects, a material has the parameters of its effect, so what a cross-fade wrote into
// them can be read back. The scene files go into the device's own data folder, which it mounted when it started.
TEST(BlendingOnTheDevice, ACrossFadeWritesTheWeightedValuesOfBothParametersIntoTheMaterial) {
    support::GlDevice device;
    device.data.write("Glow.vert", blending_scenes::GlowVertexShader);
    device.data.write("Glow.frag", blending_scenes::GlowFragmentShader);
    for (const auto& [name, x, glow, tint] :
         {std::tuple{"one.zozi", 10.0f, 1.0f, 0.2f}, std::tuple{"two.zozi", 20.0f, 3.0f, 0.6f}}) {
        scenefile::Scene scene = blending_scenes::sceneWithMaterial();
        scene.extensions.push_back(scenefile::writeAnimations(blending_scenes::move(x, glow, tint)));
        std::string error;
        device.data.write(name, scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << error;
    }
    {
        // The scene, set and animators live in this inner block, so their references are dropped
        // before the resource files are unloaded below.
        const auto root = CColladaDatabase::constructScene(&device.driver(), "one.zozi", false, nullptr);
        ASSERT_TRUE(root);
        const auto material = root->getMaterial("m", &device.driver());
        ASSERT_TRUE(material);
        const video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
        const std::uint16_t glowId = renderer.getParameterID("glow", 0);
        const std::uint16_t tintId = renderer.getParameterID("tint", 0);
        // The test takes 0xFFFF as the answer for a name that the effect lacks; with it, the reads
        // below would prove nothing.
        ASSERT_NE(glowId, 0xFFFF);
        ASSERT_NE(tintId, 0xFFFF);

        const auto set = makeRef<CAnimationSet>();
        set->addAnimationLibrary(CColladaDatabase(&device.resFiles(), "one.zozi"));
        set->addAnimationLibrary(CColladaDatabase(&device.resFiles(), "two.zozi"));
        set->compile();
        const auto first = makeRef<CSceneNodeAnimatorSet>(set);
        const auto second = makeRef<CSceneNodeAnimatorSet>(set);
        // Index 1 is the library added second, "two.zozi"; the first animator stays on index 0,
        // "one.zozi".
        second->setCurrentAnimation(1);
        const auto blender = makeRef<CSceneNodeAnimatorBlender>();
        blender->addAnimator(first.get());
        blender->addAnimator(second.get());
        blender->compile(nullptr);
        blender->onBind(root.get());
        // Weights 3:1 give glow 0.75 * 1 + 0.25 * 3 = 1.5 and tint 0.3; 1:1 gives 2 and 0.4; 0:1
        // leaves the second move alone, 3 and 0.6.
        for (const auto& [a, b] : {std::pair{3.0f, 1.0f}, std::pair{1.0f, 1.0f}, std::pair{0.0f, 1.0f}}) {
            blender->getWeights() = {a, b};
            blender->animateNode(root.get(), 500);
            const float wa = a / (a + b), wb = b / (a + b);
            // No mix of 1 and 3 gives -1, so a read that leaves the variable alone cannot pass.
            float glow = -1;
            ASSERT_TRUE(material->getParameter(glowId, 0, glow));
            EXPECT_NEAR(glow, wa * 1 + wb * 3, 1e-5) << a << ":" << b;
            core::vector4d<float> tint;
            ASSERT_TRUE(material->getParameter(tintId, 0, tint));
            EXPECT_NEAR(tint.x, wa * 0.2f + wb * 0.6f, 1e-5) << a << ":" << b;
            // The last of the four floats is read as well as the first, which catches a blend that
            // stops after one component.
            EXPECT_NEAR(tint.w, wa * 0.2f + wb * 0.6f, 1e-5) << a << ":" << b;
        }
        blender->onUnbindAll();
        EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
    }
    device.resFiles().unloadAll();
}

// The blenders' orders of calls on a driver that compiles effects, where the blended glow reaches the material.
TEST(BlendingOnTheDevice, EveryOrderOfNestingCompilingAndBindingWritesTheWeightedMean) {
    support::GlDevice device;
    device.data.write("Glow.vert", blending_scenes::GlowVertexShader);
    device.data.write("Glow.frag", blending_scenes::GlowFragmentShader);
    const blend_orders::GlowReader glowOf = [&](CRootSceneNode& root) -> std::optional<float> {
        const auto material = root.getMaterial("m", &device.driver());
        float glow = -1;
        // A missing material is tested first, since the parameter's id is asked of its renderer.
        // Both a missing material and a failed read give no value, which stays distinct from a
        // glow of 0.
        if (!material || !material->getParameter(material->getMaterialRenderer()->getParameterID("glow", 0), 0, glow))
            return std::nullopt;
        return glow;
    };
    for (const blend_orders::Case& c : blend_orders::allCases()) {
        SCOPED_TRACE(c.name);
        blend_orders::run(device.driver(), device.data, c.steps, glowOf);
        // Unloads what the case loaded, so the next order of calls does not start with files left
        // from this one.
        device.resFiles().unloadAll();
    }
    EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
}

}  // namespace

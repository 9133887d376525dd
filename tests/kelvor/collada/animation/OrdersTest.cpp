// An animation set, its set animators and a blender over them, driven through the calls in orders that the game
// never uses: compiled before or after its animators exist, compiled again with channels gone or gained, libraries
// added and played before the next compile, templates added and removed. This program is built with the standard
// library's own checks, which stop a read past a vector's end that the address sanitizer lets through.

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/BlendOrders.h"
#include "kelvor/collada/animation/BlendingScenes.h"
#include "kelvor/collada/animation/CAnimationSet.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorBlender.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorSet.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/CSceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Animations.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace kelvor;
using namespace kelvor::collada;
using blending_scenes::move;
using scenefile::Animations;
using Type = SChannel::Type;

enum class Op {
    Add,  ///< the library `name`
    Compile,
    Keep,      ///< compile keeps channels that a library lacks
    Template,  ///< of the scene's node "n"
    RemoveTemplate,
    Animators,  ///< made over the set as it stands
    Bind,       ///< to the scene's root
    Play,       ///< library `animation`, which should show position x and scale y; `refused` when not compiled
    Count,      ///< the set has `animation` channels
};

struct Step {
    Op op;
    const char* name = nullptr;
    int animation = 0;
    float x = 0, scaleY = 0;
    bool refused = false;
};

Step add(const char* name) {
    return {Op::Add, name};
}
Step play(int animation, float x, float scaleY, bool refused = false) {
    return {Op::Play, nullptr, animation, x, scaleY, refused};
}
Step count(int channels) {
    return {Op::Count, nullptr, channels};
}
constexpr Step Compile{Op::Compile}, Keep{Op::Keep}, Template{Op::Template}, RemoveTemplate{Op::RemoveTemplate},
    Animators{Op::Animators}, Bind{Op::Bind};

// "one" moves the node to x 10 and scales its y by 2, and animates the material's tint and glow; "noglow" moves it
// to x 20 and scales by 3, and has no glow, which under the default rule takes the glow channel out of the set.
const struct {
    const char* name;
    std::vector<Step> steps;
} Orders[] = {
    {"a compile that removes a channel shifts the others",
     {add("one"), Compile, count(4), Animators, Bind, play(0, 10, 2), add("noglow"), Compile, count(3), play(0, 10, 2),
      play(1, 20, 3), play(0, 10, 2)}},
    {"a library added is played before the set is compiled again",
     {add("one"), Compile, Animators, Bind, play(0, 10, 2), add("noglow"), play(1, 10, 2, true), Compile,
      play(1, 20, 3)}},
    {"the animators are made and bound before the first compile",
     {add("one"), Animators, Bind, Compile, play(0, 10, 2)}},
    {"compiled again and again with nothing new",
     {add("one"), Compile, Animators, Bind, Compile, Compile, count(4), play(0, 10, 2)}},
    {"a channel that a compile adds and drops again under bound animators",
     {add("noglow"), Compile, count(3), Animators, Bind, play(0, 20, 3), add("one"), Compile, count(3), play(1, 10, 2),
      play(0, 20, 3)}},
    {"a channel is gained under bound animators",
     {add("noglow"), Compile, Animators, Bind, add("one"), Keep, Compile, count(4), play(1, 10, 2), play(0, 20, 3)}},
    {"a template, compiled twice, then removed and compiled again",
     {add("one"), Template, Compile, Animators, Bind, play(0, 10, 2), Compile, count(3), RemoveTemplate, Compile,
      play(0, 10, 2)}},
    {"bound, then compiled for the first time with a template",
     {add("one"), Animators, Bind, Template, Compile, play(0, 10, 2), add("noglow"), Compile, play(1, 20, 3)}},
};

enum class Player { SetAnimator, Blender };

class AnimationOrders : public testing::TestWithParam<std::tuple<std::size_t, Player>> {
protected:
    support::TempDataFolder data;
    support::NullDevice device;

    AnimationOrders() {
        writeMove("one.zozi", move(10, 1, 0.2f));
        Animations noGlow = move(20, 3, 0.6f);
        noGlow.animations.erase(noGlow.animations.begin() + 2);
        noGlow.animations.back().values = {3, 3};
        writeMove("noglow.zozi", noGlow);
    }
    ~AnimationOrders() override { device.resFiles().unloadAll(); }

    void writeMove(const char* name, Animations animations) {
        scenefile::Scene scene = blending_scenes::sceneWithMaterial();
        scene.extensions.push_back(scenefile::writeAnimations(std::move(animations)));
        std::string error;
        data.write(name, scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << error;
    }

    void run(const std::vector<Step>& steps) {
        const auto root = CColladaDatabase::constructScene(&device.driver(), "one.zozi", false, nullptr);
        ASSERT_TRUE(root);
        ASSERT_TRUE(root->getMaterial("m", &device.driver()));
        scene::ISceneNode* node = root->getSceneNodeFromUID("n");
        ASSERT_TRUE(node);
        const auto set = makeRef<CAnimationSet>();
        boost::intrusive_ptr<CSceneNodeAnimatorSet> first, second;
        boost::intrusive_ptr<CSceneNodeAnimatorBlender> blender;
        ISceneNodeAnimator* player = nullptr;
        std::uint32_t time = 0;

        for (std::size_t at = 0; at < steps.size(); ++at) {
            const Step& step = steps[at];
            SCOPED_TRACE("step " + std::to_string(at));
            switch (step.op) {
            case Op::Add:
                set->addAnimationLibrary(
                    CColladaDatabase(&device.resFiles(), (std::string(step.name) + ".zozi").c_str()));
                break;
            case Op::Compile: set->compile(); break;
            case Op::Keep: set->setMismatchBehavior(CAnimationSet::E_MISMATCH_BEHAVIOR::Keep); break;
            case Op::Template: set->addAnimationTemplate(dynamic_cast<CSceneNode*>(node)); break;
            case Op::RemoveTemplate: set->remAnimationTemplate(); break;
            case Op::Animators:
                first = makeRef<CSceneNodeAnimatorSet>(set);
                player = first.get();
                if (std::get<1>(GetParam()) == Player::Blender) {
                    second = makeRef<CSceneNodeAnimatorSet>(set);
                    blender = makeRef<CSceneNodeAnimatorBlender>();
                    blender->addAnimator(first.get());
                    blender->addAnimator(second.get());
                    blender->compile(nullptr);
                    player = blender.get();
                }
                break;
            case Op::Bind: player->onBind(root.get()); break;
            case Op::Play: {
                device.log.clear();
                // The blender plays the second animator alone: the first keeps library 0.
                (blender ? second : first)->setCurrentAnimation(step.animation);
                EXPECT_EQ(device.log.contains("cannot play"), step.refused);
                if (blender) blender->getWeights() = {0, 1};
                for (int pass = 0; pass < 2; ++pass) player->animateNode(root.get(), time += 100);
                EXPECT_FLOAT_EQ(node->getPosition().x, step.x);
                EXPECT_FLOAT_EQ(node->getScale().y, step.scaleY);
                break;
            }
            case Op::Count: EXPECT_EQ(set->getAnimatedTrackCount(), step.animation); break;
            }
        }
        if (player) player->onUnbindAll();
    }
};

TEST_P(AnimationOrders, PlayWhatTheLibraryKeys) {
    const auto& [name, steps] = Orders[std::get<0>(GetParam())];
    SCOPED_TRACE(name);
    run(steps);
}

INSTANTIATE_TEST_SUITE_P(, AnimationOrders,
                         testing::Combine(testing::Range(std::size_t{0}, std::size(Orders)),
                                          testing::Values(Player::SetAnimator, Player::Blender)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param) == Player::Blender ? "Blender"
                                                                                           : "SetAnimator") +
                                    std::to_string(std::get<0>(info.param));
                         });

// The blenders' own orders, on the nodes and the material of a real scene.
class BlendOrders : public testing::TestWithParam<std::size_t> {
protected:
    support::TempDataFolder data;
    support::NullDevice device;
    ~BlendOrders() override { device.resFiles().unloadAll(); }
};

TEST_P(BlendOrders, WriteTheWeightedMeanIntoTheSceneAndNothingElse) {
    const blend_orders::Case c = blend_orders::allCases()[GetParam()];
    SCOPED_TRACE(c.name);
    blend_orders::run(device.driver(), data, c.steps);
}

INSTANTIATE_TEST_SUITE_P(, BlendOrders, testing::Range(std::size_t{0}, blend_orders::allCases().size()));

}  // namespace

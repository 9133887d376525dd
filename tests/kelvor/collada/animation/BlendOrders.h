#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/BlendingScenes.h"
#include "kelvor/collada/animation/CAnimationSet.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorBlender.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorSet.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Blenders driven through their calls in every order: nested in the first place and in a further one, compiled again
// and bound again before and after the blend that holds them is laid out, given more or fewer weights than they have
// animators, holding one animator twice, and sharing one animator with a second blend that is played between and
// ends first. Every case is checked against the weighted mean worked out by hand from
// the three moves: "one" puts the node at x 10 and the glow at 1, "two" at 20 and 3, "three" at 40 and 5; each scales
// the node's y by 2.

namespace blend_orders {

using namespace kelvor;
using namespace kelvor::collada;

/// A and B play "one" and "two" of one set, C plays "three" of another. I is the inner blender, O the outer one, S a
/// blender beside them that shares an animator with them.
enum class Who { A, B, C, I, O, S };

enum class Op {
    Add,         ///< `what` into `into`
    Compile,     ///< `what`, a blender
    Bind,        ///< `what` to the scene
    CompileSet,  ///< the set of A and B, again
    Play,        ///< the top blender with `weights` (and the inner one's with `inner`); the node at `x`
    PlaySide,    ///< S, bound, with `weights`; the node at `x`
    End,         ///< S lets go of its animators and is destroyed
};

struct Step {
    Op op;
    Who what = Who::A;
    Who into = Who::I;
    std::vector<float> weights = {};
    std::vector<float> inner = {};
    float x = 0;
    std::optional<float> glow = {};
    /// The top blender's weights after the update, where they are checked.
    std::optional<std::vector<float>> after = {};
};

inline Step add(Who what, Who into) {
    return {Op::Add, what, into};
}
inline Step compile(Who what) {
    return {Op::Compile, what};
}
inline Step bind(Who what) {
    return {Op::Bind, what};
}
inline const Step CompileSet{Op::CompileSet};
inline const Step EndSide{Op::End, Who::S};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

/// The inner blend of A and B, weighed 3 to 1: x 0.75 × 10 + 0.25 × 20 = 12.5, glow 0.75 × 1 + 0.25 × 3 = 1.5.
/// With C weighed 3 to 1 against it, the inner blend first: 0.75 × 12.5 + 0.25 × 40 = 19.375, glow 2.375; the inner
/// blend second: 0.75 × 40 + 0.25 × 12.5 = 33.125, glow 4.125.
inline Step playInnerFirst() {
    return {.op = Op::Play, .weights = {3, 1}, .inner = {3, 1}, .x = 19.375f, .glow = 2.375f};
}
inline Step playInnerSecond() {
    return {.op = Op::Play, .weights = {3, 1}, .inner = {3, 1}, .x = 33.125f, .glow = 4.125f};
}

/// The nestings: the orders of the calls, each with the inner blend in the first place and in the second.
inline std::vector<Case> nestedCases() {
    using enum Who;
    const std::vector<Step> innerFirst = {add(A, I), add(B, I), add(I, O), add(C, O)};
    const std::vector<Step> innerSecond = {add(A, I), add(B, I), add(C, O), add(I, O)};
    // P plays where the order has come to, once the outer blend is bound.
    const Step P{Op::Play};
    const struct {
        const char* name;
        std::vector<Step> order;
    } orders[] = {
        {"inner, outer, bound", {compile(I), compile(O), bind(O)}},
        {"outer laid out before the inner's first compile", {compile(O), compile(I), bind(O)}},
        {"inner compiled again after the outer", {compile(I), compile(O), bind(O), P, compile(I)}},
        {"inner bound after the outer's compile", {compile(I), compile(O), bind(O), P, bind(I)}},
        {"inner bound, compiled and bound again", {compile(I), bind(I), compile(O), bind(O), bind(I), P, compile(I)}},
        {"inner bound before the outer's compile", {compile(I), bind(I), compile(O), bind(O)}},
        {"an animator of the inner blend bound", {compile(I), compile(O), bind(O), P, bind(A), bind(B)}},
        {"the inner blend's set compiled again", {compile(I), compile(O), bind(O), P, CompileSet, P, compile(I)}},
        {"outer compiled again", {compile(I), compile(O), bind(O), compile(O), P, compile(I), compile(O), bind(O)}},
        {"outer bound before its compile and again after", {bind(O), compile(I), compile(O), bind(O)}},
    };
    std::vector<Case> cases;
    for (const auto& [name, order] : orders) {
        for (const bool first : {true, false}) {
            Case c{name, first ? innerFirst : innerSecond};
            const Step played = first ? playInnerFirst() : playInnerSecond();
            for (const Step& step : order) c.steps.push_back(step.op == Op::Play ? played : step);
            c.steps.push_back(played);
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

inline Step play(std::vector<float> weights, float x, std::optional<std::vector<float>> after = {}) {
    return {.op = Op::Play, .weights = std::move(weights), .x = x, .after = std::move(after)};
}

/// One blender, I, and the weights that its owner writes.
inline std::vector<Case> placeCases() {
    using enum Who;
    return {
        {"more weights than animators: the blend takes two",
         {add(A, I), add(B, I), compile(I), bind(I),
          play({1, 1, 6, 6, 6, 6, 6, 6}, 15, {{0.5f, 0.5f, 6, 6, 6, 6, 6, 6}})}},
        {"fewer weights than animators: the missing one weighs 0",
         {add(A, I), add(B, I), compile(I), bind(I), play({1}, 10, {{1, 0}})}},
        // Nothing is evaluated: the first animator's slots are played as they stand, from the update before.
        {"no weights: the first animator alone",
         {add(A, I), add(B, I), compile(I), bind(I), play({1, 1}, 15), play({}, 10, {{1, 0}})}},
        {"one animator twice", {add(A, I), add(A, I), compile(I), bind(I), play({1, 1}, 10), play({0, 1}, 10)}},
        // (10 + 2 × 20 + 10) / 4
        {"one animator in the first and the third place",
         {add(A, I), add(B, I), add(A, I), compile(I), bind(I), play({1, 2, 1}, 15), play({0, 1, 1}, 15)}},
        // Until the next compile the third animator has no slots: (10 + 20) / 2, then (10 + 20 + 40) / 3.
        {"an animator added after the compile and weighed before the next",
         {add(A, I), add(B, I), compile(I), bind(I), add(C, I), play({1, 1, 1}, 15), compile(I),
          play({1, 1, 1}, 70.0f / 3)}},
        // (10 + 20 + 10) / 3
        {"the first animator added again after the compile",
         {add(A, I), add(B, I), compile(I), bind(I), add(A, I), play({1, 1, 1}, 15), compile(I),
          play({1, 1, 1}, 40.0f / 3)}},
    };
}

/// The scene's material parameter "glow" as the device holds it, or nothing when the material has none.
using GlowReader = std::function<std::optional<float>(CRootSceneNode&)>;

/// Writes the three moves into `data` and plays `steps` on a scene of "one.zozi" loaded through `driver`.
inline void run(video::IVideoDriver& driver, const support::TempDataFolder& data, const std::vector<Step>& steps,
                const GlowReader& glowOf = {}) {
    for (const auto& [name, x, glow, tint] :
         {std::tuple{"one.zozi", 10.0f, 1.0f, 0.2f}, std::tuple{"two.zozi", 20.0f, 3.0f, 0.6f},
          std::tuple{"three.zozi", 40.0f, 5.0f, 1.0f}}) {
        scenefile::Scene scene = blending_scenes::sceneWithMaterial();
        scene.extensions.push_back(scenefile::writeAnimations(blending_scenes::move(x, glow, tint)));
        std::string error;
        data.write(name, scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << error;
    }
    const auto root = CColladaDatabase::constructScene(&driver, "one.zozi", false, nullptr);
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->getMaterial("m", &driver));
    scene::ISceneNode* node = root->getSceneNodeFromUID("n");
    ASSERT_TRUE(node);

    const auto moves = makeRef<CAnimationSet>();
    moves->addAnimationLibrary(CColladaDatabase(kelvor::collada::CResFileManager::of(&driver), "one.zozi"));
    moves->addAnimationLibrary(CColladaDatabase(kelvor::collada::CResFileManager::of(&driver), "two.zozi"));
    moves->compile();
    const auto others = makeRef<CAnimationSet>();
    others->addAnimationLibrary(CColladaDatabase(kelvor::collada::CResFileManager::of(&driver), "three.zozi"));
    others->compile();
    const auto a = makeRef<CSceneNodeAnimatorSet>(moves);
    const auto b = makeRef<CSceneNodeAnimatorSet>(moves);
    b->setCurrentAnimation(1);
    const auto c = makeRef<CSceneNodeAnimatorSet>(others);
    const auto inner = makeRef<CSceneNodeAnimatorBlender>();
    const auto outer = makeRef<CSceneNodeAnimatorBlender>();
    auto side = makeRef<CSceneNodeAnimatorBlender>();
    const auto animator = [&](Who who) -> ISceneNodeAnimator* {
        switch (who) {
        case Who::A: return a.get();
        case Who::B: return b.get();
        case Who::C: return c.get();
        case Who::I: return inner.get();
        case Who::O: return outer.get();
        case Who::S: return side.get();
        }
        return nullptr;
    };
    const auto blender = [&](Who who) {
        return who == Who::O ? outer.get() : who == Who::S ? side.get() : inner.get();
    };
    const bool nested = std::any_of(steps.begin(), steps.end(),
                                    [](const Step& step) { return step.op == Op::Add && step.into == Who::O; });
    CSceneNodeAnimatorBlender& top = nested ? *outer : *inner;

    std::uint32_t time = 0;
    for (std::size_t at = 0; at < steps.size(); ++at) {
        const Step& step = steps[at];
        SCOPED_TRACE("step " + std::to_string(at));
        switch (step.op) {
        case Op::Add: blender(step.into)->addAnimator(animator(step.what)); break;
        case Op::Compile: blender(step.what)->compile(nullptr); break;
        case Op::Bind: animator(step.what)->onBind(root.get()); break;
        case Op::CompileSet: moves->compile(); break;
        case Op::End:
            side->onUnbindAll();
            side.reset();
            break;
        case Op::PlaySide:
            node->setPosition({-1, -1, -1});
            for (int pass = 0; pass < 2; ++pass) {
                side->getWeights() = step.weights;
                side->animateNode(root.get(), time += 100);
            }
            EXPECT_FLOAT_EQ(node->getPosition().x, step.x);
            break;
        case Op::Play:
            node->setPosition({-1, -1, -1});
            for (int pass = 0; pass < 2; ++pass) {
                top.getWeights() = step.weights;
                if (nested) inner->getWeights() = step.inner;
                top.animateNode(root.get(), time += 100);
            }
            // The node is still the node, and only the blend moved it.
            ASSERT_EQ(root->getSceneNodeFromUID("n"), node);
            EXPECT_FLOAT_EQ(node->getPosition().x, step.x);
            EXPECT_FLOAT_EQ(node->getPosition().y, 0);
            EXPECT_FLOAT_EQ(node->getScale().y, 2);
            if (step.after) {
                EXPECT_EQ(top.getWeights(), *step.after);
            }
            if (glowOf && step.glow) {
                const std::optional<float> glow = glowOf(*root);
                ASSERT_TRUE(glow);
                EXPECT_NEAR(*glow, *step.glow, 1e-5);
            }
            break;
        }
    }
    top.onUnbindAll();
    if (side) side->onUnbindAll();
}

/// A in I with B and in S with C, first or second there; each blend played after the other, compiled again, and S
/// ended. I weighs A and B 1 to 1: x 15; S weighs its two 1 to 1: x (10 + 40) / 2 = 25.
inline std::vector<Case> sharedCases() {
    using enum Who;
    const Step P = play({1, 1}, 15);
    const Step PS{.op = Op::PlaySide, .weights = {1, 1}, .x = 25};
    const struct {
        const char* name;
        std::vector<Step> order;
    } orders[] = {
        {"the side blend compiled last, ended first", {compile(I), compile(S), bind(I), bind(S), P, PS, P, EndSide, P}},
        {"the side blend compiled first, ended first",
         {compile(S), compile(I), bind(S), bind(I), P, PS, P, EndSide, P}},
        {"the side blend played first", {compile(I), compile(S), bind(I), bind(S), PS, P, PS, P}},
        {"the top blend compiled again between", {compile(I), compile(S), bind(I), bind(S), PS, compile(I), P, PS, P}},
        {"the set compiled again between",
         {compile(I), compile(S), bind(I), bind(S), P, CompileSet, PS, P, EndSide, P}},
        {"the side blend ended unplayed", {compile(I), compile(S), bind(I), bind(S), EndSide, P}},
    };
    std::vector<Case> cases;
    for (const auto& [name, order] : orders) {
        for (const bool aFirst : {true, false}) {
            Case c{name, {add(A, I), add(B, I)}};
            for (const Step& step : aFirst ? std::vector{add(A, S), add(C, S)} : std::vector{add(C, S), add(A, S)})
                c.steps.push_back(step);
            for (const Step& step : order) c.steps.push_back(step);
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

/// Every table, each case named.
inline std::vector<Case> allCases() {
    std::vector<Case> cases = nestedCases();
    for (Case& c : placeCases()) cases.push_back(std::move(c));
    for (Case& c : sharedCases()) cases.push_back(std::move(c));
    return cases;
}

}  // namespace blend_orders

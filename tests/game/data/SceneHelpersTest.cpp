/*
 * Checks the GameCommon scene helpers against small trees built by hand. Node ids identify what a
 * walk found and in which order, so the order in which children are linked is part of the expected
 * results. The fog test builds materials through the driver's renderer manager, hangs them on a
 * parent and its child, and runs the fog callbacks through the same recursive walk that the first
 * test checks with a callback of its own.
 */
#include "game/data/SceneHelpers.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/shader/IShaderManager.h"
#include "support/NullScene.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

/// A node with user properties when it is given a text.
class PropertyNode : public kelvor::scene::CEmptySceneNode {
public:
    explicit PropertyNode(int id, const char* properties = nullptr) : CEmptySceneNode(id), m_properties(properties) {}
    const void* getUserProperty() const override { return m_properties; }
    const char* getUserPropertyStr() const override { return m_properties; }

private:
    const char* m_properties;
};

/// root(1) → a(2, props) → a1(3, props); root → b(4) → b1(5, props), b2(6, props).
struct Tree {
    // The member initializers below run before this body, so the nodes exist when they are linked.
    // The expected id lists rely on a being linked before b, and b1 before b2.
    Tree() {
        for (auto* node : {a.get(), b.get()}) root->addChild(node);
        a->addChild(a1.get());
        b->addChild(b1.get());
        b->addChild(b2.get());
    }
    boost::intrusive_ptr<PropertyNode> root = kelvor::makeRef<PropertyNode>(1);
    boost::intrusive_ptr<PropertyNode> a = kelvor::makeRef<PropertyNode>(2, "type=npc");
    boost::intrusive_ptr<PropertyNode> a1 = kelvor::makeRef<PropertyNode>(3, "type=trigger");
    boost::intrusive_ptr<PropertyNode> b = kelvor::makeRef<PropertyNode>(4);
    boost::intrusive_ptr<PropertyNode> b1 = kelvor::makeRef<PropertyNode>(5, "type=box");
    boost::intrusive_ptr<PropertyNode> b2 = kelvor::makeRef<PropertyNode>(6, "type=box");
};

std::vector<int> ids(const std::vector<kelvor::scene::ISceneNode*>& nodes) {
    std::vector<int> result;
    for (const auto* node : nodes) result.push_back(node->getID());
    return result;
}

}  // namespace

TEST(SceneHelpers, CollectPropertyNodesLastChildrenFirst) {
    const Tree tree;
    // The list starts with the root in it to show that a search drops what the list held: id 1 is
    // absent from the result.
    std::vector<kelvor::scene::ISceneNode*> found{tree.root.get()};
    GameCommon::FindHasUserPropertyNodes(tree.root.get(), found);
    // Children are taken last first, so 6 and 5 under b precede a's 2. Node 3 is missing because
    // this search does not go below a node that has properties.
    EXPECT_EQ(ids(found), (std::vector<int>{6, 5, 2}));
    // The full search also goes below such nodes, parent before child, so 3 follows 2. The list
    // ends with four ids, not seven, as the earlier results are not kept.
    GameCommon::FindHasUserPropertyNodes_FullRecursive(tree.root.get(), found);
    EXPECT_EQ(ids(found), (std::vector<int>{6, 5, 2, 3}));
    GameCommon::FindHasUserPropertyNodes(nullptr, found);
    EXPECT_TRUE(found.empty());

    std::vector<int> visited;
    // This walk takes the first child first. Returning false lets it go on, and the list travels
    // through the data pointer because the lambda captures nothing.
    GameCommon::CallRecursively(
        [](kelvor::scene::ISceneNode* node, void* list) {
            static_cast<std::vector<int>*>(list)->push_back(node->getID());
            return false;
        },
        &visited, tree.root.get());
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(SceneHelpers, TurnsVectorsIntoClockwiseAngles) {
    constexpr float Pi = std::numbers::pi_v<float>;
    EXPECT_FLOAT_EQ(GameCommon::getRadianFromVec2(1, 0), 0);
    // With y pointing up, (0, -1) is a quarter turn clockwise. Angles are not negative: (1, 1)
    // gives 7π/4, not -π/4.
    EXPECT_NEAR(GameCommon::getRadianFromVec2(0, -1), Pi / 2, 1e-5f);
    EXPECT_NEAR(GameCommon::getRadianFromVec2(-1, 0), Pi, 1e-5f);
    EXPECT_NEAR(GameCommon::getRadianFromVec2(0, 1), 3 * Pi / 2, 1e-5f);
    EXPECT_NEAR(GameCommon::getRadianFromVec2(1, 1), 7 * Pi / 4, 1e-5f);
    EXPECT_EQ(GameCommon::getRadianFromVec2(0, 0), 0);
}

namespace {

/// A node that shows the materials it is given.
class MaterialNode : public kelvor::scene::CEmptySceneNode {
public:
    explicit MaterialNode(std::vector<boost::intrusive_ptr<kelvor::video::CMaterial>> materials)
        : m_materials(std::move(materials)) {}
    uint32_t getMaterialCount() const override { return static_cast<uint32_t>(m_materials.size()); }
    boost::intrusive_ptr<kelvor::video::CMaterial> getMaterial(uint32_t index) const override {
        return m_materials[index];
    }

private:
    std::vector<boost::intrusive_ptr<kelvor::video::CMaterial>> m_materials;
};

/// A material with so many techniques of one pass each, blending one to one when `additive`.
boost::intrusive_ptr<kelvor::video::CMaterial> materialWith(support::NullScene& scene, const char* name, int techniques,
                                                            bool additive = false) {
    namespace video = kelvor::video;
    video::detail::renderpass::SRenderState state;
    state.BlendEnable = additive;
    // Factors of one add the source to the target. Apart from its name, this state is all that
    // sets "glow" apart from "four" in the fog test.
    if (additive) state.BlendFactorSrc = state.BlendFactorDest = video::E_BLEND_FACTOR::One;
    video::CMaterialRendererManager& renderers = *scene.driver->getMaterialRendererManager();
    renderers.beginMaterialRenderer(name, true);
    for (int technique = 0; technique < techniques; ++technique) {
        renderers.beginTechnique(("t" + std::to_string(technique)).c_str(), true);
        renderers.addRenderPass(scene.driver->getShaderManager()->createShader(name, "", "", "", ""), state);
        renderers.endTechnique(true);
    }
    return video::CMaterial::allocate(renderers.get(renderers.endMaterialRenderer()));
}

}  // namespace

TEST(SceneHelpers, SwitchesFogOnTheMaterialsOfASubtreeButNotOnAdditiveOnes) {
    support::NullScene scene;
    const auto four = materialWith(scene, "four", 4);
    const auto two = materialWith(scene, "two", 2);
    const auto glow = materialWith(scene, "glow", 4, true);
    // Techniques go in pairs, an even one plain and the next one fogged. Starting at 2 shows that
    // the pair is kept: fog leads to 3, not to 1.
    ASSERT_TRUE(four->setTechnique(2));
    MaterialNode* parent = scene.add<MaterialNode>(nullptr, std::vector{four});
    scene.add<MaterialNode>(parent, std::vector{two, glow});

    GameCommon::CallRecursively(GameCommon::_CallEnableMaterialFog, nullptr, parent);
    EXPECT_EQ(four->getBaseTechnique(), 3);  // the second look, fogged
    EXPECT_EQ(two->getBaseTechnique(), 1);
    EXPECT_EQ(glow->getBaseTechnique(), 0);
    // Switching fog off steps back within the pair, 3 to 2 and 1 to 0.
    GameCommon::CallRecursively(GameCommon::_CallDisableMaterialFog, nullptr, parent);
    EXPECT_EQ(four->getBaseTechnique(), 2);
    EXPECT_EQ(two->getBaseTechnique(), 0);
}

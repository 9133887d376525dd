/*
 * Walks scene trees to call back on nodes or to gather those with user properties, switches
 * materials between plain and fogged techniques, and turns a direction into an angle. The two fog
 * functions have the NodeCallback signature, so CallRecursively can apply them to a whole tree.
 * Both searches share one walk and differ only in whether it goes on below a node it has found.
 */
#include "game/data/SceneHelpers.h"

#include "game/data/Angles.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"

#include <cmath>

namespace GameCommon {

namespace {

// Bit 0 of a technique picks the fogged variant, bit 1 a second look of the same material.
constexpr uint8_t FogBit = 1;
constexpr uint8_t VariantBit = 2;

bool isAdditive(const kelvor::video::CMaterial& material) {
    using kelvor::video::E_BLEND_FACTOR;
    // Judged by the first pass alone; later passes are not looked at.
    const auto& state = material.getFirstPass().RenderState;
    return state.BlendFactorSrc == E_BLEND_FACTOR::One && state.BlendFactorDest == E_BLEND_FACTOR::One;
}

template <class Visit>
void forEachMaterial(kelvor::scene::ISceneNode* node, const Visit& visit) {
    for (uint32_t index = 0; index < node->getMaterialCount(); ++index) {
        // The intrusive pointer holds the material for the length of the visit; an empty place in
        // the list is skipped.
        if (const boost::intrusive_ptr<kelvor::video::CMaterial> material = node->getMaterial(index)) visit(*material);
    }
}

void collect(kelvor::scene::ISceneNode* root, std::vector<kelvor::scene::ISceneNode*>& found, bool belowFound) {
    // Cleared before the null test, so that a null root leaves an empty list and not the last
    // result.
    found.clear();
    if (!root) return;
    std::vector<kelvor::scene::ISceneNode*> stack{root};
    while (!stack.empty()) {
        kelvor::scene::ISceneNode* node = stack.back();
        stack.pop_back();
        const bool hasProperties = node->getUserProperty() != nullptr;
        if (hasProperties) found.push_back(node);
        // The root counts too: if it has properties and belowFound is false, it is the only node
        // found.
        if (hasProperties && !belowFound) continue;
        for (kelvor::scene::ISceneNode* child : node->getChildren()) stack.push_back(child);
    }
}

}  // namespace

void CallRecursively(NodeCallback callback, void* userData, kelvor::scene::ISceneNode* node) {
    if (!node) return;
    callback(node, userData);
    for (kelvor::scene::ISceneNode* child : node->getChildren()) CallRecursively(callback, userData, child);
}

bool _CallDisableMaterialFog(kelvor::scene::ISceneNode* node, void*) {
    forEachMaterial(node, [](kelvor::video::CMaterial& material) {
        // Drops the fog bit and keeps the look: 1 becomes 0, 3 becomes 2.
        material.setTechnique(material.getBaseTechnique() & VariantBit);
    });
    return true;
}

bool _CallEnableMaterialFog(kelvor::scene::ISceneNode* node, void*) {
    forEachMaterial(node, [](kelvor::video::CMaterial& material) {
        // Leaves only this material as it is; the visit goes on with the node's next one.
        if (isAdditive(material)) return;
        const uint8_t wanted = (material.getBaseTechnique() & VariantBit) ? (VariantBit | FogBit) : FogBit;
        const uint8_t count = material.getMaterialRenderer()->getTechniqueCount();
        // With no techniques, count - 1 would wrap to 255 in eight bits and let any wanted index
        // through.
        if (count == 0) return;
        // A renderer with fewer techniques gets its last one: a wanted 3 becomes 1 when there are
        // two.
        material.setTechnique(std::min<uint8_t>(wanted, count - 1));
    });
    return true;
}

void FindHasUserPropertyNodes(kelvor::scene::ISceneNode* root, std::vector<kelvor::scene::ISceneNode*>& found) {
    collect(root, found, false);
}

void FindHasUserPropertyNodes_FullRecursive(kelvor::scene::ISceneNode* root,
                                            std::vector<kelvor::scene::ISceneNode*>& found) {
    collect(root, found, true);
}

float getRadianFromVec2(float x, float y) {
    const float length = std::sqrt(x * x + y * y);
    // Without this the divisions below would be 0 / 0 and give NaN.
    if (length == 0) return 0;
    constexpr float HalfTurn = angles::PiToSixPlaces;
    constexpr float QuarterTurn = HalfTurn / 2;
    static_assert(QuarterTurn == 1.570796f);
    if (x >= 0 && y <= 0) return std::acos(x / length);
    // Within each quarter acos gives the angle past the axis where that quarter begins. For (-3,
    // -4) the length is 5, and acos(0.8) = 0.6435 plus a quarter turn gives 2.2143.
    if (x <= 0 && y <= 0) return std::acos(-y / length) + QuarterTurn;
    if (x <= 0 && y >= 0) return std::acos(-x / length) + HalfTurn;
    // The fourth quarter, which nothing asks for, continues the turn.
    return std::acos(y / length) + QuarterTurn + HalfTurn;
}

}  // namespace GameCommon

#pragma once

#include "kelvor/core/math/vector3d.h"

#include <cstdint>
#include <vector>

namespace kelvor::scene {
class ISceneNode;
}

namespace GameCommon {

inline constexpr kelvor::core::vector3df HalfVector{0.5f, 0.5f, 0.5f};

using NodeCallback = bool (*)(kelvor::scene::ISceneNode* node, void* userData);

/// Calls back for a node and all below it, parents first, whatever the callback answers. Nothing for a null node.
void CallRecursively(NodeCallback callback, void* userData, kelvor::scene::ISceneNode* node);

/// Switch a node's materials between their plain and fogged techniques. Additive materials are never fogged.
bool _CallDisableMaterialFog(kelvor::scene::ISceneNode* node, void* userData);
bool _CallEnableMaterialFog(kelvor::scene::ISceneNode* node, void* userData);

/// Replaces the list with the nodes that have user properties, last children first, and looks no further below them.
void FindHasUserPropertyNodes(kelvor::scene::ISceneNode* root, std::vector<kelvor::scene::ISceneNode*>& found);
/// The same, looking below them too.
void FindHasUserPropertyNodes_FullRecursive(kelvor::scene::ISceneNode* root,
                                            std::vector<kelvor::scene::ISceneNode*>& found);

/// The clockwise angle from +x, from 0 to 2 pi; 0 for the zero vector.
float getRadianFromVec2(float x, float y);

}  // namespace GameCommon

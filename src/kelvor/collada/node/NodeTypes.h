/*
 * Gives each kind of node built from a scene file its own type code, and tells mesh nodes from the
 * rest.
 */
#pragma once

#include "kelvor/scene/SceneTypes.h"

/// The type codes of the nodes that scene files build.
namespace kelvor::collada::NodeType {

inline constexpr auto Node = scene::makeNodeType("daen");
inline constexpr auto Root = scene::makeNodeType("daer");
inline constexpr auto Camera = scene::makeNodeType("daec");
inline constexpr auto Mesh = scene::makeNodeType("daem");
inline constexpr auto SkinnedMesh = scene::makeNodeType("daes");
inline constexpr auto ModularSkinnedMesh = scene::makeNodeType("daeM");

// A mesh kind missing here is passed over when CSceneNode gathers its bounding boxes.
constexpr bool isMesh(scene::E_SCENE_NODE_TYPE type) {
    return type == Mesh || type == SkinnedMesh || type == ModularSkinnedMesh;
}

}  // namespace kelvor::collada::NodeType

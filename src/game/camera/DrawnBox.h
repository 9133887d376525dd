#pragma once

#include "kelvor/core/math/aabbox3d.h"

namespace kelvor::scene {
class ISceneNode;
}

/// What a node and all its shown parts draw, in the world, as one box: a figure's head and weapon, a chest's lid.
/// False, with `box` untouched, where nothing of it is drawn. The camera frames what this says, and meets it.
bool DrawnBox(const kelvor::scene::ISceneNode& node, kelvor::core::aabbox3df& box);

/*
 * Serves the attributes of the tree's top node by passing both calls on to the scene manager;
 * while the node has no manager, they do nothing.
 */
#include "kelvor/scene/CSceneManagerRootNode.h"

#include "kelvor/scene/CSceneManager.h"

namespace kelvor::scene {

void CSceneManagerRootNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    if (getSceneManager()) getSceneManager()->serializeAttributes(out, options);
}

void CSceneManagerRootNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    if (getSceneManager()) getSceneManager()->deserializeAttributes(in, options);
}

}  // namespace kelvor::scene

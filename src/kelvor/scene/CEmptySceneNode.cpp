/*
 * Clones the node under the same id, copying the box separately from cloneMembers.
 */
#include "kelvor/scene/CEmptySceneNode.h"

namespace kelvor::scene {

boost::intrusive_ptr<ISceneNode> CEmptySceneNode::clone() const {
    auto copy = makeRef<CEmptySceneNode>(getID());
    copy->cloneMembers(*this);
    copy->m_box = m_box;
    return copy;
}

}  // namespace kelvor::scene

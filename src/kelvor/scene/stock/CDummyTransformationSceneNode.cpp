/*
 * Holds a matrix that it also splits into position, rotation and scale, and hands the matrix and
 * the box on to clones.
 */
#include "kelvor/scene/stock/CDummyTransformationSceneNode.h"

namespace kelvor::scene {

CDummyTransformationSceneNode::CDummyTransformationSceneNode(std::int32_t id) : IDummyTransformationSceneNode(id) {
    setAutomaticCulling(E_CULLING_TYPE::Off);
}

void CDummyTransformationSceneNode::setRelativeTransformationMatrix(const core::matrix4& matrix) {
    // Kept whole because position, rotation and scale cannot express shear; the getter returns
    // this matrix, not one rebuilt from the parts.
    m_matrix = matrix;
    setPosition(matrix.getTranslation());
    setRotation(core::quaternion(matrix));
    setScale(matrix.getScale());
}

boost::intrusive_ptr<ISceneNode> CDummyTransformationSceneNode::clone() const {
    auto copy = makeRef<CDummyTransformationSceneNode>(getID());
    copy->cloneMembers(*this);
    copy->m_matrix = m_matrix;
    copy->m_box = m_box;
    return copy;
}

}  // namespace kelvor::scene

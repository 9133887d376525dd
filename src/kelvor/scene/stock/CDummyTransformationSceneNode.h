#pragma once

#include "kelvor/scene/ISceneNode.h"

namespace kelvor::scene {

/// Carries a transformation matrix for its children and draws nothing.
class IDummyTransformationSceneNode : public ISceneNode {
public:
    using ISceneNode::ISceneNode;
    virtual const core::matrix4& getRelativeTransformationMatrix() const = 0;
    /// Also sets the node's position, rotation and scale from the matrix.
    virtual void setRelativeTransformationMatrix(const core::matrix4& matrix) = 0;
};

class CDummyTransformationSceneNode final : public IDummyTransformationSceneNode {
public:
    explicit CDummyTransformationSceneNode(std::int32_t id = -1);

    const core::matrix4& getRelativeTransformationMatrix() const override { return m_matrix; }
    void setRelativeTransformationMatrix(const core::matrix4& matrix) override;
    void render(RenderData) override {}
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::DummyTransformation; }
    boost::intrusive_ptr<ISceneNode> clone() const override;

private:
    core::matrix4 m_matrix;
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
};

}  // namespace kelvor::scene

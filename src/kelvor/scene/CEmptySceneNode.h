/*
 * Declares a node whose render does nothing and which reports a fixed box instead of measuring
 * one.
 */
#pragma once

#include "kelvor/scene/ISceneNode.h"

namespace kelvor::scene {

/// Draws nothing: a transformation for its children.
class CEmptySceneNode : public ISceneNode {
public:
    explicit CEmptySceneNode(std::int32_t id = -1) : ISceneNode(id) {}

    void render(RenderData) override {}
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::Empty; }
    boost::intrusive_ptr<ISceneNode> clone() const override;

protected:
    // Two units wide around the node's origin; derived classes may replace it.
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
};

}  // namespace kelvor::scene

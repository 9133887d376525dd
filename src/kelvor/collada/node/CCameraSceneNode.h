#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/scene/CCameraSceneNode.h"

namespace kelvor::collada {

class CRootSceneNode;

/// A camera from a camera record, aimed at a node of its scene when the record names one.
class CCameraSceneNode : public scene::CCameraSceneNode {
public:
    CCameraSceneNode(const CColladaDatabase& database, SCamera* record);

    const char* getUID() const override;
    scene::E_SCENE_NODE_TYPE getType() const override { return NodeType::Camera; }
    const scene::ISceneNode* getTargetNode() const override { return m_target.get(); }
    /// Finds the target below the root; a URL that names nothing there clears it.
    void attach(CRootSceneNode* root);
    bool onRegisterSceneNode() override;

private:
    CColladaDatabase m_database;
    SCamera* m_record;
    boost::intrusive_ptr<scene::ISceneNode> m_target;
};

}  // namespace kelvor::collada

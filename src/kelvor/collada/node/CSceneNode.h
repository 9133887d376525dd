#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/scene/CEmptySceneNode.h"

namespace kelvor::collada {

/// The node of a node record. It draws nothing: what the record places hangs under it.
class CSceneNode : public scene::CEmptySceneNode {
public:
    /// The record may be null.
    CSceneNode(const CColladaDatabase& database, SNode* record);

    const CColladaDatabase& getDatabase() const { return m_database; }
    SNode* getRecord() const { return m_record; }

    scene::E_SCENE_NODE_TYPE getType() const override { return NodeType::Node; }
    const char* getUID() const override;
    const char* getScopeID() const override;
    const void* getUserProperty() const override;
    const char* getUserPropertyStr() const override;
    void resetTransform(bool recursive) override;

    /// Fits the boxes of this node and of the record nodes below it to their children's.
    virtual void computeBoundingBox();
    /// The world box of the meshes below. False, with the box untouched, when there are none.
    bool computeBoundingBox(core::aabbox3df& box) const;

private:
    CColladaDatabase m_database;
    SNode* m_record;
};

}  // namespace kelvor::collada

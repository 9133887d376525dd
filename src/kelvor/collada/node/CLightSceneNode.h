#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/scene/CLightSceneNode.h"

namespace kelvor::collada {

/// A light from a light record of a scene file.
class CLightSceneNode : public scene::CLightSceneNode {
public:
    CLightSceneNode(const CColladaDatabase& database, SLight* record);

    SLight* getLightID() const { return m_record; }
    const char* getUID() const override;

private:
    CColladaDatabase m_database;
    SLight* m_record;
};

}  // namespace kelvor::collada

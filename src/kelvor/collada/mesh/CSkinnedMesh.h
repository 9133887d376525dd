#pragma once

#include "kelvor/collada/mesh/IMesh.h"

namespace kelvor::collada {

class CRootSceneNode;

/// A mesh deformed by the joints of a skin.
class CSkinnedMesh : public IMesh {
public:
    using IMesh::IMesh;

    E_MESH_TYPE getType() const override { return E_MESH_TYPE::Skinned; }
    /// Finds the joints under the root of the scene.
    virtual void attach(CRootSceneNode* root) = 0;
};

}  // namespace kelvor::collada

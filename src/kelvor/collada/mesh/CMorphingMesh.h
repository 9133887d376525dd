#pragma once

#include "kelvor/collada/mesh/IMesh.h"

namespace kelvor::collada {

/// A mesh blended from the geometries of a morph by their weights.
class CMorphingMesh : public IMesh {
public:
    using IMesh::IMesh;

    E_MESH_TYPE getType() const override { return E_MESH_TYPE::Morphing; }
};

}  // namespace kelvor::collada

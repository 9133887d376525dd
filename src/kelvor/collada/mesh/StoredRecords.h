#pragma once

#include "kelvor/collada/records/MeshRecords.h"
#include "kelvor/video/mesh/StoredMesh.h"

#include <cstdint>
#include <span>
#include <vector>

// The mesh records of a scene file described for scene::CMeshBuffer, which reads them in place.

namespace kelvor::collada {

/// Of an interleaved mesh: one more than the highest source that a group names. Otherwise the count of sources.
std::uint32_t countSources(const SMesh& mesh);

/// The vertices of a mesh whose records are sound. `sources` backs the result's span.
scene::SStoredVertices describeVertices(const SMesh& mesh, std::vector<scene::SStoredSource>& sources);
/// The same into `sources`, which holds countSources(mesh) fresh entries.
scene::SStoredVertices describeVertices(const SMesh& mesh, std::span<scene::SStoredSource> sources);
scene::SStoredPrimitives describePrimitives(const SMeshBuffer& group);

/// Why the group cannot be drawn from the mesh, or null. Every pointer of the records must lead to as many bytes as
/// their counts say.
const char* findMeshFault(const SMesh& mesh, const SMeshBuffer& group);

/// What makes the stored vertices of a checked mesh doubtful, or null: a float of a position, a normal, a texture
/// coordinate, a tangent or a binormal that is not a number or is infinite, or a position outside the mesh's bounding
/// box (which the writer makes from the positions). Normals may have any length. Such a mesh can still be drawn; the
/// doubt is only told.
const char* findVertexValueDoubt(const SMesh& mesh);

}  // namespace kelvor::collada

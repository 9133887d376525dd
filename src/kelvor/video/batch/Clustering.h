#pragma once

#include "kelvor/core/math/CKdTree.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/buffer/CVertexStreams.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace kelvor::video {

class IVideoDriver;

/// Triangles of one draw by cluster, taken in ascending key order.
using ClusterMap = std::map<std::uint32_t, std::vector<unsigned int>>;

/// The boxes of a draw's triangles (16-bit indexed triangles over float positions in the first stream) and the box of
/// them all, which starts inverted. False, with nothing boxed, for any other draw.
bool boxTriangles(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                  std::vector<SClusterElement>& elements, core::aabbox3d<float>& box);

/// Greedy nearest neighbours: from the triangle farthest from the box's center, a cluster of it and its target / 3
/// nearest (at least one), and again; keys 0, 1, 2... in that order.
void kdTreeClustering(ClusterMap& clusters, const std::vector<SClusterElement>& elements,
                      std::uint32_t targetVertexCount, const core::aabbox3d<float>& box);

/// One cluster for each cell of the grid, keyed by the hash of the cell's coordinates written one after another. An
/// axis whose cell size is not positive is one cell.
void spatialGridClustering(ClusterMap& clusters, const std::vector<SClusterElement>& elements,
                           const core::vector3d<float>& cellSize);

/// K-means over the centers, from seeds spread over the box's bisection, for five settled passes; keys 0 up to the
/// count rounded up to a power of two. Seeds are drawn with lrand48.
void kMeansClustering(ClusterMap& clusters, const std::vector<SClusterElement>& elements, std::uint32_t clusterCount,
                      const core::aabbox3d<float>& box);

/// Appends one random point in each of the 2^depth cells of the box's bisection (lower cells first, the axis turning
/// from the given one), while the count lasts; the count is lowered for each.
void distributeMeans(std::uint32_t depth, const core::aabbox3d<float>& box, std::vector<core::vector3d<float>>& means,
                     std::uint32_t axis, std::uint32_t& count);

/// The clusters of a draw whose vertices take more bytes than the budget: as many pieces as the budget goes into them,
/// by nearest neighbours. False, with the draw left whole, when that gives fewer than two clusters.
bool clusterByBudget(const CVertexStreams& streams, const CPrimitiveStream& primitives, std::uint32_t byteBudget,
                     ClusterMap& clusters);
/// The clusters of a draw on a grid of that cell size; false as above.
bool clusterByGrid(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                   const core::vector3d<float>& cellSize, ClusterMap& clusters);

/// Whether all the streams in use lie in one buffer, with one stride, within one stride of the smallest offset, which
/// is returned.
bool isVertexStreamHomolaced(const CVertexStreams& streams, std::int32_t& smallestOffset);

/// Appends one vertex of the source at the destination and moves past it: a whole stride from the interleaved source
/// (mapped at the smallest offset), or else each stream's values in turn, packed.
void copyVertex(std::uint16_t index, const CVertexStreams& source, const CVertexStreams& destination,
                const std::byte* interleavedSource, std::byte*& destinationCursor, bool interleaved);

/// A draw of its own for some of a draw's triangles, with only the vertices they use, in first-use order.
struct SClusterPiece {
    boost::intrusive_ptr<CVertexStreams> streams;
    CPrimitiveStream primitives;
};
SClusterPiece buildClusterPiece(IVideoDriver& driver, const CVertexStreams& streams, const CPrimitiveStream& primitives,
                                const std::vector<unsigned int>& triangles);

}  // namespace kelvor::video
